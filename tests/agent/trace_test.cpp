// The pieces of a trace line: command text and play-mode names.
#include <gtest/gtest.h>

#include <string>

#include "agent/command.h"
#include "agent/trace.h"
#include "world/types.h"

// The type decides how many arguments are printed: kick and move print both, dash, turn and catch
// the first alone, and tackle prints off in second place when its second argument is 0. Numbers
// keep two decimals, so -30.5 becomes -30.50.
TEST(TraceLine, CommandIsOneBlankFreeWord)
{
    struct Case {
        CommandType type;
        double first, second;
        const char* text;
    } cases[] = {
        {CMD_KICK, 100, -30.5, "kick(100.00,-30.50)"},
        {CMD_DASH, 55.5, 0, "dash(55.50)"},
        {CMD_TURN, -180, 0, "turn(-180.00)"},
        {CMD_MOVE, -10, 20, "move(-10.00,20.00)"},
        {CMD_CATCH, 45, 0, "catch(45.00)"},
        {CMD_TACKLE, -30, 0, "tackle(-30.00,off)"},
        {CMD_NONE, 0, 0, "none"},
    };
    for (const Case& c : cases) {
        Effector e;
        e.type = c.type;
        e.first_arg = c.first;
        e.second_arg = c.second;
        char buf[64];
        format_command(buf, sizeof buf, e);
        EXPECT_STREQ(buf, c.text);
    }
}

TEST(TraceLine, PlayModeNamesStayInTheirTable)
{
    EXPECT_STREQ(play_mode_name(PM_PlayOn), "play_on");
    EXPECT_STREQ(play_mode_name(PM_BeforeKickOff), "before_kick_off");
    EXPECT_STREQ(play_mode_name(PM_Offside_R), "offside_r");
    // Zero, a negative number and large numbers must give the same name as PM_Unknown. The mode
    // goes into the failure text, since the name alone would not tell which value failed.
    for (int mode : {static_cast<int>(PM_Unknown), 0, -1, 20, 1000}) EXPECT_STREQ(play_mode_name(mode), "unknown") << mode;
}
