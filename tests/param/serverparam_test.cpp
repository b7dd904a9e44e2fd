/*
 * Checks how a parameter file becomes a ServerParam: the defaults, the member a line sets, the
 * values derived afterwards, and the fallback for steps that are not positive. Most tests write a
 * few lines with write_temp_file, construct an object from that path and compare its members; the
 * default and shipped-file tests call a helper first and then read the shared sp. Several tests
 * also compare what construction prints to stderr, so the capture has to start before the object
 * is built.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "param/serverparam.h"
#include "param/temp_file.h"
#include "param/utility.h"
#include "support/test_params.h"

namespace {

TEST(ServerParam, DefaultsWithoutFile)
{
    use_default_params();
    EXPECT_DOUBLE_EQ(sp->visible_angle, 1.5707963267948966);
    EXPECT_EQ(sp->half_time, 6000);
    EXPECT_DOUBLE_EQ(sp->kickable_area, 2.15);
    EXPECT_DOUBLE_EQ(sp->control_radius_width, 1.0);
    // 300 is the smallest number that the default steps 100, 150 and 20 all divide.
    EXPECT_EQ(sp->lcm_step, 300);
}

TEST(ServerParam, MissingFileKeepsDefaults)
{
    testing::internal::CaptureStderr();
    ServerParam p("/nonexistent/server.conf");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cat't open config file /nonexistent/server.conf\n");
    // EXPECT_EQ on a double allows no rounding difference, unlike EXPECT_DOUBLE_EQ, so these
    // defaults must come out exactly.
    EXPECT_EQ(p.visible_angle, 1.5707963267948966);
    EXPECT_EQ(p.half_time, 6000);
    EXPECT_EQ(p.player_size, 1.0);
    EXPECT_EQ(p.ball_decay, 0.8);
    EXPECT_EQ(p.minpower, -30.0);
    EXPECT_EQ(p.stamina_max, 2500.0);
    EXPECT_EQ(p.simulator_step, 100);
    EXPECT_EQ(p.recv_step, 20);
    EXPECT_EQ(p.use_offside, 1);
    EXPECT_EQ(p.record_messages, 1);
    EXPECT_EQ(p.coach, 0);
    EXPECT_STREQ(p.log_file, "");
}

// A parameter set built in zeroed storage, so that two of them can be
// compared byte for byte (padding included) past the virtual table pointer.
struct ZeroedParams {
    alignas(ServerParam) unsigned char storage[sizeof(ServerParam)];
    ServerParam* p;

    explicit ZeroedParams(const std::string& file)
    {
        std::memset(storage, 0, sizeof storage);
        p = new (storage) ServerParam(file.c_str());
    }
    // An object made by placement new is not destroyed along with its storage, so the destructor
    // is called by hand.
    ~ZeroedParams() { p->~ServerParam(); }
};

// Offset of a member within a parameter set.
template <typename T>
size_t offset_of(const ServerParam& p, const T& member)
{
    // The member has to be passed as p's own: a copy would have an address unrelated to p.
    return reinterpret_cast<const unsigned char*>(&member) - reinterpret_cast<const unsigned char*>(&p);
}

TEST(ServerParam, OneLineChangesOnlyItsMember)
{
    // /dev/null opens and reads as empty, so this object holds the plain defaults without the
    // report a missing file causes.
    ZeroedParams base("/dev/null");
    const ServerParam& b = *base.p;
    struct Case {
        const char* line;
        size_t offset;
        size_t size;
    };
    // Each row gives the only bytes its line may change. The sfile row has size 0: the line must
    // draw no report and yet alter nothing.
    const Case cases[] = {
        {"ball_decay 0.94\n", offset_of(b, b.ball_decay), sizeof b.ball_decay},
        {"goal_width 14.02\n", offset_of(b, b.goal_width), sizeof b.goal_width},
        {"port 6100\n", offset_of(b, b.port), sizeof b.port},
        {"use_offside off\n", offset_of(b, b.use_offside), sizeof b.use_offside},
        {"wind_random\n", offset_of(b, b.wind_random), sizeof b.wind_random},
        {"record game.rcg\n", offset_of(b, b.record), sizeof b.record},
        {"fullstate_r on\n", offset_of(b, b.fullstate_r), sizeof b.fullstate_r},
        {"wind_dir 45\n", offset_of(b, b.wind_dir), sizeof b.wind_dir},
        {"sfile x\n", 0, 0},
    };
    // Bytes ahead of goal_width are not compared; a member moved there would no longer be covered.
    const size_t first = offset_of(b, b.goal_width);
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        ZeroedParams changed(write_temp_file(c.line));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.line;
        const unsigned char* x = base.storage;
        const unsigned char* y = changed.storage;
        bool member_differs = false;
        for (size_t i = first; i < sizeof(ServerParam); ++i) {
            bool inside = i >= c.offset && i < c.offset + c.size;
            if (inside) {
                // One differing byte is enough, because a new value need not change every byte:
                // use_offside going from 1 to 0 alters only the byte that held the 1.
                member_differs = member_differs || x[i] != y[i];
            } else {
                ASSERT_EQ(x[i], y[i]) << c.line << " changed byte " << i;
            }
        }
        // A row with a size needs a value different from the default, or member_differs stays
        // false and the row fails.
        EXPECT_EQ(member_differs, c.size != 0) << c.line;
    }
}

TEST(ServerParam, DerivedValues)
{
    struct Case {
        const char* file;
        int half_time, simulator_step, send_step, lcm_step;
        double kickable_area, control_radius_width;
    };
    // half_time comes out as the file's number times 1000 over simulator_step: 300 * 1000 / 100 =
    // 3000, and 6000 with a step of 50. slow_down_factor 2 doubles the steps to 200 and 300 but
    // leaves half_time at 3000, as with the unslowed step. In the fourth row kickable_area is 0.7
    // + 0.3 + 0.085 = 1.085, and control_radius_width grows by the 0.7 that player_size loses. A
    // recv_step of 7 shares no factor with 300, hence 300 * 7 = 2100.
    const Case cases[] = {
        {"half_time 300\nsimulator_step 100\n", 3000, 100, 150, 300, 2.15, 1.0},
        {"half_time 300\nsimulator_step 100\nslow_down_factor 2\n", 3000, 200, 300, 600, 2.15, 1.0},
        {"half_time 300\nsimulator_step 50\n", 6000, 50, 150, 300, 2.15, 1.0},
        {"kickable_margin 0.7\nplayer_size 0.3\nball_size 0.085\n", 6000, 100, 150, 300, 1.085, 1.7},
        {"recv_step 7\n", 6000, 100, 150, 2100, 2.15, 1.0},
    };
    for (const Case& c : cases) {
        ServerParam p(write_temp_file(c.file).c_str());
        EXPECT_EQ(p.half_time, c.half_time) << c.file;
        EXPECT_EQ(p.simulator_step, c.simulator_step) << c.file;
        EXPECT_EQ(p.send_step, c.send_step) << c.file;
        EXPECT_EQ(p.lcm_step, c.lcm_step) << c.file;
        EXPECT_DOUBLE_EQ(p.kickable_area, c.kickable_area) << c.file;
        EXPECT_DOUBLE_EQ(p.control_radius_width, c.control_radius_width) << c.file;
    }
    ServerParam slow(write_temp_file("slow_down_factor 3\nsense_body_step 40\n").c_str());
    // The factor multiplies a step from the file (40 * 3) and one left at its default (100 * 3),
    // but not recv_step.
    EXPECT_EQ(slow.sense_body_step, 120);
    EXPECT_EQ(slow.send_vi_step, 300);
    EXPECT_EQ(slow.recv_step, 20);

    ServerParam narrow(write_temp_file("visible_angle 45\n").c_str());
    // The file gives degrees and the member holds radians: 45 * pi / 180.
    EXPECT_DOUBLE_EQ(narrow.visible_angle, 0.7853981633974483);
}

TEST(ServerParam, OnOffAndFlags)
{
    struct Case {
        const char* file;
        int use_offside, coach, wind_none;
    };
    // use_offside follows its on or off word, while coach and wind_none are set by the mere
    // presence of their line, so even "coach off" and "wind_none 0" give 1.
    const Case cases[] = {
        {"use_offside off\n", 0, 0, 0},
        {"use_offside on\n", 1, 0, 0},
        {"coach off\n", 1, 1, 0},
        {"wind_none 0\ncoach\n", 1, 1, 1},
    };
    for (const Case& c : cases) {
        ServerParam p(write_temp_file(c.file).c_str());
        EXPECT_EQ(p.use_offside, c.use_offside) << c.file;
        EXPECT_EQ(p.coach, c.coach) << c.file;
        EXPECT_EQ(p.wind_none, c.wind_none) << c.file;
    }
}

TEST(ServerParam, NonPositiveStepsKeepTheirDefaults)
{
    struct Case {
        const char* file;
        const char* report;
    };
    // Zero is refused like a negative value. The replacement must be in place before anything is
    // derived: half_time stays 6000 only if it is worked out from a step of 100.
    const Case cases[] = {
        {"simulator_step 0\n", "Parameter simulator_step must be positive, not 0: using 100\n"},
        {"send_step -150\n", "Parameter send_step must be positive, not -150: using 150\n"},
        {"recv_step 0\n", "Parameter recv_step must be positive, not 0: using 20\n"},
        {"sense_body_step -1\n", "Parameter sense_body_step must be positive, not -1: using 100\n"},
        {"send_vi_step 0\n", "Parameter send_vi_step must be positive, not 0: using 100\n"},
        {"slow_down_factor 0\n", "Parameter slow_down_factor must be positive, not 0: using 1\n"},
        {"slow_down_factor -2\n", "Parameter slow_down_factor must be positive, not -2: using 1\n"},
    };
    for (const Case& c : cases) {
        std::string path = write_temp_file(c.file);
        testing::internal::CaptureStderr();
        ServerParam p(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
        // Everything derived comes out as with the defaults.
        EXPECT_EQ(p.half_time, 6000) << c.file;
        EXPECT_EQ(p.simulator_step, 100) << c.file;
        EXPECT_EQ(p.lcm_step, 300) << c.file;
    }
    // A bad step does not disturb a good one read with it.
    std::string path = write_temp_file("half_time 300\nsimulator_step -5\nsend_step 200\n");
    testing::internal::CaptureStderr();
    ServerParam mixed(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Parameter simulator_step must be positive, not -5: using 100\n");
    // 300 * 1000 / 100 uses the restored step, and the lcm_step of 200 is a multiple of 100, 200
    // and 20.
    EXPECT_EQ(mixed.half_time, 3000);
    EXPECT_EQ(mixed.send_step, 200);
    EXPECT_EQ(mixed.lcm_step, 200);
}

TEST(ServerParam, ShippedFile)
{
    testing::internal::CaptureStderr();
    use_shipped_params();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Unrecognized parameter"), std::string::npos) << err;
    EXPECT_EQ(err, "");
    EXPECT_DOUBLE_EQ(sp->goal_width, 14.02);
    EXPECT_DOUBLE_EQ(sp->player_size, 0.3);
    EXPECT_DOUBLE_EQ(sp->player_decay, 0.4);
    EXPECT_DOUBLE_EQ(sp->player_speed_max, 1.05);
    EXPECT_DOUBLE_EQ(sp->stamina_max, 8000);
    EXPECT_DOUBLE_EQ(sp->recover_dec, 0.002);
    EXPECT_DOUBLE_EQ(sp->effort_min, 0.6);
    EXPECT_DOUBLE_EQ(sp->ball_decay, 0.94);
    EXPECT_DOUBLE_EQ(sp->ball_speed_max, 3.0);
    EXPECT_DOUBLE_EQ(sp->ball_accel_max, 2.7);
    EXPECT_DOUBLE_EQ(sp->dash_power_rate, 0.006);
    EXPECT_DOUBLE_EQ(sp->kick_power_rate, 0.027);
    EXPECT_DOUBLE_EQ(sp->minpower, 0);  // dashes: today's server clamps them at 0
    EXPECT_DOUBLE_EQ(sp->catchable_area_l, 1.2);
    EXPECT_DOUBLE_EQ(sp->offside_active_area_size, 2.5);
    EXPECT_DOUBLE_EQ(sp->wind_force, 0);
    EXPECT_DOUBLE_EQ(sp->kickable_area, 1.085);
    EXPECT_DOUBLE_EQ(sp->control_radius_width, 1.7);
    EXPECT_DOUBLE_EQ(sp->visible_angle, 1.5707963267948966);
    EXPECT_EQ(sp->half_time, 3000);
    EXPECT_EQ(sp->recv_step, 10);
    EXPECT_EQ(sp->lcm_step, 300);
    EXPECT_EQ(sp->say_msg_size, 10);
    EXPECT_EQ(sp->hear_max, 1);
    EXPECT_EQ(sp->use_offside, 1);
    // Not in the file: built-in default.
    EXPECT_DOUBLE_EQ(sp->prand_factor_l, 1.0);
}

TEST(Lcm, SmallestCommonMultiple)
{
    struct Case {
        int a, b, want;
    };
    // The rows cover both argument orders, equal numbers, 1, a shared factor (12 * 18 / 6 = 36),
    // coprime numbers and one number dividing the other.
    const Case cases[] = {
        {100, 150, 300}, {150, 100, 300}, {7, 7, 7},     {1, 13, 13},
        {4, 6, 12},      {12, 18, 36},    {5, 3, 15},    {10, 100, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lcm(c.a, c.b), c.want) << c.a << " " << c.b;
    }
}

} // namespace
