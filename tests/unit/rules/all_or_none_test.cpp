// A save that the store refuses at any one value leaves every value as it was, absent ones
// absent again; one whose old values cannot be read writes nothing.
#include "rules/all_or_none.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace glimmerfen;

namespace {

using Values = std::map<std::string, std::string>;
using Old = std::pair<std::string, std::optional<std::string>>;

// A store that refuses the write of one name (none when empty) and reading another.
struct FakeStore {
    explicit FakeStore(Values v, std::string write = "", std::string read = "")
        : values(std::move(v)), refuse_write(std::move(write)), refuse_read(std::move(read)) {}

    Values values;
    std::string refuse_write, refuse_read;
    int writes = 0;

    bool save(const std::vector<std::pair<std::string, std::string>>& fresh) {
        return write_all_or_none(
            fresh.size(),
            [&](std::size_t i) -> std::optional<Old> {
                const std::string& name = fresh[i].first;
                if (name == refuse_read) return std::nullopt;
                const auto it = values.find(name);
                return Old{name, it == values.end() ? std::nullopt : std::optional<std::string>(it->second)};
            },
            [&](std::size_t i) {
                if (fresh[i].first == refuse_write) return false;
                ++writes;
                values[fresh[i].first] = fresh[i].second;
                return true;
            },
            [&](const Old& old) {
                if (old.second) values[old.first] = *old.second;
                else values.erase(old.first);
            });
    }
};

const Values kBefore{{"PlaySize", "1"}, {"MovName", "C:\\a.mp4"}, {"Other", "kept"}};
// Three are new keys; one name comes twice.
const std::vector<std::pair<std::string, std::string>> kFresh{
    {"PlaySize", "3"}, {"MovName", "C:\\b.mp4"}, {"LblStr", "x"}, {"LblPos", "2"}, {"PlaySize", "2"}, {"Tail", "t"}};

}  // namespace

TEST(AllOrNone, EveryValueWrittenWhenNoneIsRefused) {
    FakeStore store{kBefore};
    ASSERT_TRUE(store.save(kFresh));
    EXPECT_EQ(store.values, (Values{{"PlaySize", "2"}, {"MovName", "C:\\b.mp4"}, {"LblStr", "x"}, {"LblPos", "2"},
                                    {"Tail", "t"}, {"Other", "kept"}}));
}

TEST(AllOrNone, ARefusalAtAnyValueLeavesTheOldValuesWhole) {
    for (const char* refused : {"PlaySize", "MovName", "LblStr", "LblPos", "Tail"}) {
        FakeStore store{kBefore, refused};
        EXPECT_FALSE(store.save(kFresh)) << refused;
        EXPECT_EQ(store.values, kBefore) << "refused at " << refused;
    }
}

TEST(AllOrNone, OldValuesThatCannotBeReadMeanNothingIsWritten) {
    FakeStore store{kBefore, "", "LblPos"};
    EXPECT_FALSE(store.save(kFresh));
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.values, kBefore);
}
