// What a walk keeps of a small table: kept only inside a walk, dropped when another process
// writes or appends a row of the table, when the area's filter or the deleted rule change,
// when the walk ends and when it is older than its trust period (so even a change the machine's
// count never saw shows).
#include "platform/db/lookup_cache.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "area_fixture.h"
#include "platform/db/keep_place.h"
#include "tests/support/child.h"

namespace db::testing {
namespace {

using rt::Value;

using testing_support::in_another_process;

class LookupCacheTest : public AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    WorkArea& k = open_kontrahe();
    add_kontrah(k, "     1", "ALFA");
    add_kontrah(k, "     2", "BETA");
  }
  // The short name of a counterparty as a report step looks it up, counting the reads.
  std::string skrot(const std::string& nr) {
    WorkArea& k = *find_area("KONTRAHE");
    return kept_lookup<std::string>("test.skrot", k, nr, [&] {
      ++reads;
      KeepPlace place(k);
      k.set_order(1);
      return k.seek(Value("01 " + nr)) ? k.text("skrot") : std::string("?");
    });
  }
  // Another process renames a counterparty the way a workstation does.
  bool rename_elsewhere(const std::string& nr, const std::string& skrot) {
    return in_another_process([&] {
      WorkArea& k = open_area(file("kontrahe"), "K_OTHER");
      k.set_order(1);
      if (!k.seek(Value("01 " + nr)) || !k.lock_record()) return false;
      k.put("SKROT", skrot);
      k.unlock();
      return true;
    });
  }
  // Bytes changed in the file with no count raised, as a workstation on another machine
  // writes them.
  void overwrite(const std::string& from, const std::string& to) {
    std::fstream f(file("KONTRAHE.DBF"), std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(to.data(), static_cast<std::streamsize>(to.size()));
  }
  int reads = 0;
};

TEST_F(LookupCacheTest, KeptWithinAWalkOnlyAndDroppedWhenAnotherProcessWrites) {
  EXPECT_EQ(skrot("     1"), "ALFA      ");
  EXPECT_EQ(skrot("     1"), "ALFA      ");
  EXPECT_EQ(reads, 2);  // no walk: every lookup reads
  {
    WalkScope walk;
    EXPECT_EQ(skrot("     1"), "ALFA      ");
    EXPECT_EQ(skrot("     2"), "BETA      ");
    EXPECT_EQ(skrot("     1"), "ALFA      ");
    EXPECT_EQ(reads, 4);
    ASSERT_TRUE(rename_elsewhere("     1", "GAMMA"));
    EXPECT_EQ(skrot("     1"), "GAMMA     ");
    EXPECT_EQ(skrot("     2"), "BETA      ");
    EXPECT_EQ(reads, 6);  // everything kept of the table went
    EXPECT_EQ(skrot("     2"), "BETA      ");
    EXPECT_EQ(reads, 6);
  }
}

TEST_F(LookupCacheTest, ACounterpartyAppendedElsewhereIsFoundWhereItWasMissing) {
  WalkScope walk;
  EXPECT_EQ(skrot("     3"), "?");
  // Appended whole in one step: no row write follows the append.
  ASSERT_TRUE(in_another_process([&] {
    WorkArea& k = open_area(file("kontrahe"), "K_OTHER");
    return k.append_record({Value("01 "), Value("     3"), Value("NOWY")});
  }));
  EXPECT_EQ(skrot("     3"), "NOWY      ");
}

TEST_F(LookupCacheTest, AFilterOrTheDeletedRuleChangedDropsWhatWasKept) {
  WorkArea& k = *find_area("KONTRAHE");
  k.go_to(1);
  ASSERT_TRUE(k.lock_record());
  k.delete_record();
  k.unlock();
  WalkScope walk;
  EXPECT_EQ(skrot("     1"), "?");
  set_deleted_rule(false);
  EXPECT_EQ(skrot("     1"), "ALFA      ");
  k.set_filter("skrot = 'B'");
  EXPECT_EQ(skrot("     1"), "?");
  set_deleted_rule(true);
}

TEST_F(LookupCacheTest, AChangeTheCountMissedShowsInTheNextWalkOrWhenTheTrustRunsOut) {
  {
    WalkScope walk;
    EXPECT_EQ(skrot("     1"), "ALFA      ");
  }
  overwrite("ALFA ", "OMEGA");
  WalkScope walk;
  EXPECT_EQ(skrot("     1"), "OMEGA     ");
  const int64_t trust = TableStamp::set_trust_ms(100);
  overwrite("OMEGA", "SIGMA");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(skrot("     1"), "SIGMA     ");
  TableStamp::set_trust_ms(trust);
}

// The length a walk announces is the outermost walk's, and goes with it.
TEST(WalkRows, TheOutermostWalkSaysAndItsEndForgets) {
  EXPECT_EQ(walk_rows(), 0u);
  {
    WalkScope outer(5000);
    {
      WalkScope inner(7);
      EXPECT_EQ(walk_rows(), 5000u);
    }
    EXPECT_EQ(walk_rows(), 5000u);
  }
  EXPECT_EQ(walk_rows(), 0u);
  WalkScope unsaid;
  EXPECT_EQ(walk_rows(), 0u);
}

}  // namespace
}  // namespace db::testing
