#include <gtest/gtest.h>

#include "app/Address.h"
#include "support/LivingCreature.h"

namespace quibbits {
namespace {

TEST(AnAddress, HasTheWordThatStandsWhereOthersHaveTheirHost) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"quibbits://celebrate", "celebrate"},
        {"quibbits://celebrate/done?x=1#y", "celebrate"},
        {"quibbits://celebrate?user@fail", "celebrate"},
        {"quibbits://somebody@celebrate", "celebrate"},
        {"quibbits://somebody:secret@celebrate:80/", "celebrate"},
        {"quibbits://celebrate:", "celebrate"},
        {"quibbits://c%65lebrate", "celebrate"},
        {"quibbits://gr%C3%BC%c3%9fe", "grüße"},
        {"quibbits://grüße an alle", "grüße an alle"},
        {"quibbits://Celebrate", "Celebrate"},
        {"quibbits://100%", "100%"},
        {"quibbits://a%2", "a%2"},
        {"quibbits://a%zzb", "a%zzb"},
        {"quibbits://", ""},
        {"quibbits:///celebrate", ""},
        {"quibbits://user@:80", ""},
        {"quibbits:celebrate", ""},
        {"other://celebrate", std::nullopt},
        {"quibbit", std::nullopt},
    };
    for (const auto& [address, word] : cases) EXPECT_EQ(wordOf(address), word) << address;
}

TEST(Addresses, AreHeardInTurnByEveryCreatureAndThoseOfOthersByNone) {
    LivingCreature life({});
    life.app->open({"other://focus"});
    EXPECT_FALSE(life.creature().isQuiet());
    life.app->open({"quibbits://unfocus", "quibbits://me@focus:1/"});
    for (const auto& creature : life.app->party()) EXPECT_TRUE(creature->isQuiet());
    life.app->open({"quibbits://focus", "quibbits://unfocus"});
    for (const auto& creature : life.app->party()) EXPECT_FALSE(creature->isQuiet());
}

}  // namespace
}  // namespace quibbits
