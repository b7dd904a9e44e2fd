#include <gtest/gtest.h>

#include "support/test_params.h"

TEST(ServerParam, DefaultsWithoutFile)
{
    use_default_params();
    EXPECT_DOUBLE_EQ(sp->visible_angle, 1.5707963267948966);
    EXPECT_EQ(sp->half_time, 6000);
    EXPECT_DOUBLE_EQ(sp->kickable_area, 2.15);
    EXPECT_DOUBLE_EQ(sp->control_radius_width, 1.0);
    EXPECT_EQ(sp->lcm_step, 300);
}
