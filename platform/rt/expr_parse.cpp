// platform/rt/expr_parse.cpp: the lexer and the recursive-descent parser of expression
// texts. Precedence, lowest first: .OR.; .AND.; .NOT. and !; the comparisons
// (= == != <> # < > <= >= $, left to right); + and -; * / and %; unary minus and plus.
#include <cctype>

#include "platform/rt/expr_tree.h"

namespace rt::expr {

namespace {

// Several spellings share one kind: '#', '!=' and '<>' all lex as Ne, '!' and .NOT. as Not, .T.
// and .Y. as True, .F. and .N. as False, so the parser only sees kinds.
enum class Tok {
  End,
  Number,
  String,
  Ident,
  True,
  False,
  And,
  Or,
  Not,
  LParen,
  RParen,
  Comma,
  Arrow,
  Plus,
  Minus,
  Star,
  Slash,
  Percent,
  Eq,
  ExactEq,
  Ne,
  Lt,
  Gt,
  Le,
  Ge,
  Dollar,
};

// The text is a view into the parsed text, so a token is valid only while that text lives; for a
// text literal it holds the contents without the quotes.
struct Token {
  Tok kind = Tok::End;
  std::string_view text;  // the token as written; the contents for a text literal
  int column = 1;         // 1-based
};

// The casts to unsigned char keep bytes above 127 from reaching the <cctype> functions as negative
// values, which those functions do not accept.
bool ident_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool ident_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Compares by upper-casing both sides into copies; used for the dot words, NIL and field/alias
// checks, none of which run per row.
bool iequals(std::string_view a, std::string_view b) {
  return upper(a) == upper(b);
}

// One-token lookahead: tok_ always holds the next unconsumed token, each parse_ function starts on
// its first token and leaves tok_ on the first token after what it took. The constructor lexes the
// first token, so lexer errors in it come out of the constructor.
class Parser {
 public:
  Parser(std::string_view text, FieldSource* src) : text_(text), src_(src) { advance(); }

  NodePtr parse_all(bool* calls_procedure) {
    NodePtr n = parse_or();
    // Without this check a text such as "a b" would parse as "a" and silently drop the rest.
    if (tok_.kind != Tok::End) unexpected();
    *calls_procedure = calls_procedure_;
    return n;
  }

 private:
  [[noreturn]] void error(std::string_view what, int column) const {
    throw ExprError(error_text(text_, what, column));
  }

  [[noreturn]] void unexpected() const {
    // At End the token text is empty, so the message names the end of the text rather than showing
    // ''.
    if (tok_.kind == Tok::End) error("unexpected end of text", tok_.column);
    std::string shown =
        tok_.kind == Tok::String ? "text literal" : "'" + std::string(tok_.text) + "'";
    error("unexpected " + shown, tok_.column);
  }

  void advance() { tok_ = lex(); }

  Token lex() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    Token t;
    t.column = static_cast<int>(pos_) + 1;
    // At the end of the text the default token (End) comes back with the column one past the last
    // character: for "a +" that is column 4.
    if (pos_ >= text_.size()) return t;
    size_t start = pos_;
    char c = text_[pos_];
    auto single = [&](Tok k, size_t len) {
      t.kind = k;
      t.text = text_.substr(start, len);
      pos_ += len;
      return t;
    };
    auto next_is = [&](char n) { return pos_ + 1 < text_.size() && text_[pos_ + 1] == n; };
    // A dot followed by a digit is tested before the dot words, so ".5" lexes as a number and
    // ".T." as a logical.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && pos_ + 1 < text_.size() &&
         std::isdigit(static_cast<unsigned char>(text_[pos_ + 1]))))
      return lex_number(t);
    if (c == '.') return lex_dot_word(t);
    if (ident_start(c)) {
      while (pos_ < text_.size() && ident_char(text_[pos_])) ++pos_;
      t.kind = Tok::Ident;
      t.text = text_.substr(start, pos_ - start);
      return t;
    }
    // Quotes of either kind open a literal; '[' only does when the previous token is not an
    // operand (see prev_operand).
    if (c == '"' || c == '\'' || (c == '[' && !prev_operand())) return lex_string(t);
    switch (c) {
      case '(':
        return single(Tok::LParen, 1);
      case ')':
        return single(Tok::RParen, 1);
      case ',':
        return single(Tok::Comma, 1);
      case '+':
        return single(Tok::Plus, 1);
      case '-':
        return next_is('>') ? single(Tok::Arrow, 2) : single(Tok::Minus, 1);
      case '*':
        return single(Tok::Star, 1);
      case '/':
        return single(Tok::Slash, 1);
      case '%':
        return single(Tok::Percent, 1);
      case '$':
        return single(Tok::Dollar, 1);
      case '#':
        return single(Tok::Ne, 1);
      case '=':
        return next_is('=') ? single(Tok::ExactEq, 2) : single(Tok::Eq, 1);
      case '!':
        return next_is('=') ? single(Tok::Ne, 2) : single(Tok::Not, 1);
      case '<':
        // '<>' is tested before '<=' and '<', so the two-character forms win over the single '<'.
        if (next_is('>')) return single(Tok::Ne, 2);
        return next_is('=') ? single(Tok::Le, 2) : single(Tok::Lt, 1);
      case '>':
        return next_is('=') ? single(Tok::Ge, 2) : single(Tok::Gt, 1);
      default:
        break;
    }
    t.text = text_.substr(start, 1);
    // Control and non-ASCII bytes are shown by their number, e.g. byte 200 as "character 200", so
    // the message stays printable.
    std::string shown = static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126
                            ? "character " + std::to_string(static_cast<unsigned char>(c))
                            : "'" + std::string(1, c) + "'";
    error("unexpected " + shown, t.column);
  }

  // A '[' after an operand would index an array, which texts do not do; elsewhere it
  // opens a text literal.
  bool prev_operand() const {
    // Called from inside lex(), before advance() stores the new token, so tok_ is still the token
    // before the '['. For "x[1]" that is an Ident; for "[abc]" at the start it is End, so a
    // literal follows.
    return tok_.kind == Tok::Ident || tok_.kind == Tok::RParen || tok_.kind == Tok::Number ||
           tok_.kind == Tok::String;
  }

  Token lex_number(Token t) {
    size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // The fraction is taken only when a digit follows the dot, so "3.AND.x" lexes as Number "3",
    // then And, then x, while "3.5" is one number.
    if (pos_ + 1 < text_.size() && text_[pos_] == '.' &&
        std::isdigit(static_cast<unsigned char>(text_[pos_ + 1]))) {
      ++pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    } else if (pos_ < text_.size() && text_[pos_] == '.' && start == pos_) {
      ++pos_;  // ".5"
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    t.kind = Tok::Number;
    t.text = text_.substr(start, pos_ - start);
    return t;
  }

  // Matches the fixed dot words case-insensitively by prefix, so ".and." works and ".T.x" lexes as
  // True followed by the identifier x.
  Token lex_dot_word(Token t) {
    static const struct {
      const char* word;
      Tok kind;
    } words[] = {
        {".T.", Tok::True},  {".F.", Tok::False}, {".Y.", Tok::True},  {".N.", Tok::False},
        {".AND.", Tok::And}, {".OR.", Tok::Or},   {".NOT.", Tok::Not},
    };
    for (const auto& w : words) {
      std::string_view word(w.word);
      // The length test comes first so that a word longer than the rest of the text is never
      // compared against a shorter view.
      if (text_.size() - pos_ >= word.size() && iequals(text_.substr(pos_, word.size()), word)) {
        t.kind = w.kind;
        t.text = text_.substr(pos_, word.size());
        pos_ += word.size();
        return t;
      }
    }
    // Any other dot (".X", a lone ".") is refused at the dot's own column.
    error("unexpected '.'", t.column);
  }

  // Literals have no escapes: the first matching close character ends it ('"' or '\'' closes
  // itself, '[' closes with ']'), so "[ab]" gives the text ab and the column of the opening
  // bracket.
  Token lex_string(Token t) {
    char close = text_[pos_] == '[' ? ']' : text_[pos_];
    size_t end = text_.find(close, pos_ + 1);
    if (end == std::string_view::npos) error("text literal without its closing quote", t.column);
    t.kind = Tok::String;
    t.text = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    return t;
  }

  // Guards the parser's own recursion (parentheses, unary chains, nested calls).
  class Nesting {
   public:
    // Counts the parser's own recursion; the destructor undoes the count even when error() throws
    // out of a nested level, so 201 nested parentheses are refused before the stack grows further.
    explicit Nesting(Parser& p) : p_(p) {
      if (++p_.nesting_ > kMaxDepth) p_.error("text nested too deeply", p_.tok_.column);
    }
    ~Nesting() { --p_.nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    Parser& p_;
  };

  // Chains such as a+a+a... loop in the parser without recursing but still build a deep tree,
  // which evaluation recurses through; so depth is checked on every node built, at that node's
  // column.
  NodePtr checked(NodePtr n) {
    if (n->depth() > kMaxDepth) error("text nested too deeply", n->column());
    return n;
  }

  NodePtr parse_or() {
    NodePtr l = parse_and();
    while (tok_.kind == Tok::Or) {
      int col = tok_.column;
      advance();
      // The operator's column is kept so that faults in the node point at the .OR. rather than at
      // an operand.
      l = checked(make_or(std::move(l), parse_and(), col));
    }
    return l;
  }

  NodePtr parse_and() {
    NodePtr l = parse_not();
    while (tok_.kind == Tok::And) {
      int col = tok_.column;
      advance();
      l = checked(make_and(std::move(l), parse_not(), col));
    }
    return l;
  }

  NodePtr parse_not() {
    if (tok_.kind != Tok::Not) return parse_relation();
    Nesting guard(*this);
    int col = tok_.column;
    advance();
    // Right-recursive: ".NOT. .NOT. x" builds two Not nodes, each level guarded by Nesting.
    return checked(make_not(parse_not(), col));
  }

  // Comparisons associate left to right: "a = b = c" builds (a = b) = c; their operands come from
  // parse_sum so that + and - bind tighter.
  NodePtr parse_relation() {
    NodePtr l = parse_sum();
    while (true) {
      BinOp op;
      switch (tok_.kind) {
        case Tok::Eq:
          op = BinOp::Eq;
          break;
        case Tok::ExactEq:
          op = BinOp::ExactEq;
          break;
        case Tok::Ne:
          op = BinOp::Ne;
          break;
        case Tok::Lt:
          op = BinOp::Lt;
          break;
        case Tok::Gt:
          op = BinOp::Gt;
          break;
        case Tok::Le:
          op = BinOp::Le;
          break;
        case Tok::Ge:
          op = BinOp::Ge;
          break;
        case Tok::Dollar:
          op = BinOp::Contains;
          break;
        default:
          return l;
      }
      int col = tok_.column;
      advance();
      l = checked(make_binary(op, std::move(l), parse_sum(), col));
    }
  }

  NodePtr parse_sum() {
    NodePtr l = parse_product();
    while (tok_.kind == Tok::Plus || tok_.kind == Tok::Minus) {
      // Only Plus and Minus reach this loop, so the two-way choice is complete.
      BinOp op = tok_.kind == Tok::Plus ? BinOp::Add : BinOp::Sub;
      int col = tok_.column;
      advance();
      l = checked(make_binary(op, std::move(l), parse_product(), col));
    }
    return l;
  }

  NodePtr parse_product() {
    NodePtr l = parse_unary();
    while (tok_.kind == Tok::Star || tok_.kind == Tok::Slash || tok_.kind == Tok::Percent) {
      BinOp op = tok_.kind == Tok::Star    ? BinOp::Mul
                 : tok_.kind == Tok::Slash ? BinOp::Div
                                           : BinOp::Mod;
      int col = tok_.column;
      advance();
      l = checked(make_binary(op, std::move(l), parse_unary(), col));
    }
    return l;
  }

  // Unary plus builds no node and returns its operand as is; "- -x" builds two negations, each at
  // its own minus sign's column.
  NodePtr parse_unary() {
    if (tok_.kind != Tok::Minus && tok_.kind != Tok::Plus) return parse_primary();
    Nesting guard(*this);
    bool minus = tok_.kind == Tok::Minus;
    int col = tok_.column;
    advance();
    NodePtr operand = parse_unary();
    if (!minus) return operand;
    return checked(make_negate(std::move(operand), col));
  }

  NodePtr parse_primary() {
    Token t = tok_;
    switch (t.kind) {
      case Tok::Number: {
        auto d = Decimal::parse(t.text);
        // A number the decimal type cannot hold gives no value and is reported at the number's
        // column.
        if (!d) error("number out of range", t.column);
        advance();
        return make_const(Value(*d), t.column);
      }
      case Tok::String:
        advance();
        return make_const(Value(t.text), t.column);
      case Tok::True:
        advance();
        return make_const(Value(true), t.column);
      case Tok::False:
        advance();
        return make_const(Value(false), t.column);
      // Parentheses make no node of their own: the inner node is returned with its own depth and
      // column.
      case Tok::LParen: {
        Nesting guard(*this);
        advance();
        NodePtr inner = parse_or();
        if (tok_.kind != Tok::RParen) {
          if (tok_.kind == Tok::End) error("')' expected at end of text", tok_.column);
          unexpected();
        }
        advance();
        return inner;
      }
      case Tok::Ident:
        advance();
        return parse_name(t);
      default:
        unexpected();
    }
  }

  // Names are resolved in this order: a call when '(' follows, an alias with ->, NIL, a field of
  // the source by bare name, else a variable; a field therefore hides a variable of the same name,
  // and an unknown bare name is not a parse error here.
  NodePtr parse_name(const Token& name) {
    if (tok_.kind == Tok::LParen) return parse_call(name);
    if (tok_.kind == Tok::Arrow) {
      advance();
      if (tok_.kind != Tok::Ident) {
        if (tok_.kind == Tok::End) error("a field name is expected after ->", tok_.column);
        unexpected();
      }
      Token field = tok_;
      advance();
      std::string alias = upper(name.text);
      // M-> and MEMVAR-> always give a variable, even when a field has the same name; the alias's
      // column is kept.
      if (alias == "M" || alias == "MEMVAR") return make_var(std::string(field.text), name.column);
      // FIELD-> and _FIELD-> search the same area as a bare name (""); any other alias is passed
      // as the area to search.
      std::string_view area = (alias == "FIELD" || alias == "_FIELD") ? "" : name.text;
      // Without a source every aliased field is unknown and refused here.
      int slot = src_ ? src_->find_field(area, field.text) : -1;
      if (slot < 0)
        error("unknown field " + std::string(name.text) + "->" + std::string(field.text),
              name.column);
      return make_field(src_, slot, name.column);
    }
    if (iequals(name.text, "NIL")) return make_const(Value(), name.column);
    if (src_) {
      int slot = src_->find_field("", name.text);
      if (slot >= 0) return make_field(src_, slot, name.column);
    }
    return make_var(std::string(name.text), name.column);
  }

  // Entered with tok_ on '('. "f()" gives no arguments, "f(,x)" gives NIL and x, "f(x,)" gives x
  // and NIL; each argument is a full expression from parse_or.
  std::vector<NodePtr> parse_args() {
    Nesting guard(*this);
    advance();  // the '('
    std::vector<NodePtr> args;
    if (tok_.kind == Tok::RParen) {
      advance();
      return args;
    }
    while (true) {
      // An empty argument ("f(, x)") passes NIL, as in the language.
      if (tok_.kind == Tok::Comma || tok_.kind == Tok::RParen)
        args.push_back(make_const(Value(), tok_.column));
      else
        args.push_back(parse_or());
      if (tok_.kind == Tok::Comma) {
        advance();
        continue;
      }
      if (tok_.kind == Tok::RParen) {
        advance();
        return args;
      }
      if (tok_.kind == Tok::End) error("')' expected at end of text", tok_.column);
      unexpected();
    }
  }

  // The function must be known before its arguments are parsed, so an unknown name is reported at
  // its own column. IIF and IF always build a conditional, even if the builtin table has that
  // name.
  NodePtr parse_call(const Token& name) {
    std::string u = upper(name.text);
    const Builtin* fn = find_builtin(u);
    const NamedProcedure* proc = nullptr;
    bool is_iif = u == "IIF" || u == "IF";
    if (!fn && !is_iif) {
      proc = find_procedure(u);
      if (!proc) error("unknown function " + std::string(name.text), name.column);
    }
    std::vector<NodePtr> args = parse_args();
    if (is_iif) {
      // Empty arguments count, so "IIF(a,,b)" has three and passes NIL as its middle branch.
      if (args.size() != 3) error("IIF takes three arguments", name.column);
      return checked(
          make_iif(std::move(args[0]), std::move(args[1]), std::move(args[2]), name.column));
    }
    if (fn) {
      int n = static_cast<int>(args.size());
      if (n < fn->min_args || n > fn->max_args)
        error("wrong number of arguments to " + std::string(name.text), name.column);
      return checked(make_call(fn, src_, std::move(args), name.column));
    }
    // Set only for named procedures; parse_all hands it to the caller once the whole text has
    // parsed.
    calls_procedure_ = true;
    return checked(make_procedure_call(u, *proc, std::move(args), name.column));
  }

  // Tokens view into this text, so the text handed to parse() must outlive the parsing.
  std::string_view text_;
  FieldSource* src_;
  size_t pos_ = 0;
  Token tok_;
  int nesting_ = 0;
  bool calls_procedure_ = false;
};

}  // namespace

// For "a +" this gives "a + : unexpected end of text at column 4".
std::string error_text(std::string_view text, std::string_view what, int column) {
  return std::string(text) + " : " + std::string(what) + " at column " + std::to_string(column);
}

// A new Parser per text, so position, nesting count and the procedure flag never carry over
// between texts.
NodePtr parse(std::string_view text, FieldSource* src, bool* calls_procedure) {
  Parser p(text, src);
  return p.parse_all(calls_procedure);
}

}  // namespace rt::expr
