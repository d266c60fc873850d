// Dictionary lists and the payment-form list.
#include "platform/suite/dictionaries/slowniki.h"

#include "platform/term/terminal.h"
#include "suite_fixture.h"

namespace {

class SlownikiTest : public SuiteScreenTest {
 protected:
  void SetUp() override {
    SuiteScreenTest::SetUp();
    for (const char* f : {"przelew", "gotowka", "kompensata"}) add("FORMA_PL", {{"forma", f}});
    add("BAD_OPIS", {{"przeds", "01 "}, {"opis", "Badania materialowe"}});
    add("BAD_OPIS", {{"przeds", "02 "}, {"opis", "Obca firma"}});
  }
};

TEST_F(SlownikiTest, StartsOnTheTypedEntryAndKeepsTheFieldWidth) {
  keys({term::K_ENTER});
  std::string v = rt::PADR("prz", 30);
  ASSERT_TRUE(suite::SLOWNIKI(v, "FORMA_PL", "Formy pl`atnos`ci", ".fpl"));
  EXPECT_EQ(v, rt::PADR("przelew", 30));

  keys({term::K_UP, term::K_ENTER});  // sorted: gotowka, kompensata, przelew
  ASSERT_TRUE(suite::SLOWNIKI(v, "FORMA_PL", "Formy pl`atnos`ci", ".fpl"));
  EXPECT_EQ(rt::TRIM(v), "kompensata");

  keys({term::K_ESC});
  EXPECT_FALSE(suite::SLOWNIKI(v, "FORMA_PL", "Formy pl`atnos`ci", ".fpl"));
  EXPECT_EQ(rt::TRIM(v), "kompensata");
}

TEST_F(SlownikiTest, EnterpriseDictionaryShowsOnlyItsOwnRows) {
  keys({term::K_ENTER});
  std::string v;
  ASSERT_TRUE(suite::SLOWNIKI(v, "BAD_OPIS", "Opisy", "kbr", false, true));
  EXPECT_EQ(v, "Badania materialowe");
  EXPECT_FALSE(shown("Obca firma"));
}

TEST_F(SlownikiTest, EmptyOrMissingDictionaryRefuses) {
  std::string v;
  keys({term::K_ESC});
  EXPECT_FALSE(suite::SLOWNIKI(v, "OPIS", "Opisy"));
  EXPECT_TRUE(shown("pusty"));
  keys({term::K_ESC});
  EXPECT_FALSE(suite::SLOWNIKI(v, "NIEMA", "Nic"));
}

TEST_F(SlownikiTest, PaymentFormGoesIntoTheFormsVariable) {
  rt::PrivateFrame frame;
  frame.declare("_forma_plat", rt::Value(rt::PADR("got", 30)));
  keys({term::K_ENTER});
  ASSERT_TRUE(suite::_FORMA_PL());
  EXPECT_EQ(rt::get_var("_forma_plat").text(), rt::PADR("gotowka", 30));
}

}  // namespace
