/*
 * Copies the world state into members, then refreshes the offside line, the formation and the
 * interception table.
 */
#include "skills/MemPlayer.h"

MemPlayer::MemPlayer()
{
    load_position();
    offside_x = 30.0;
}

void MemPlayer::update_var()
{
    my_pos = world.self.pos;
    my_vel = world.self.known_vel() ? world.self.vel : Vector(0, 0);
    ball_pos = world.ball.pos;
    my_dir = world.self.angle_body;
    ball_vel = world.ball.known_vel() ? world.ball.vel : Vector(0, 0);
    update_offside_line();
    update_position();
    compute_intercept_table(world, goalie, intercept);
    my_ball_steps = 500;
}

void MemPlayer::update_offside_line()
{
    int i = bottom_opponent();
    // From 30, an opponent at 42 lifts the line to 42; a later one at 35 leaves it there.
    if (i != -1 && offside_x < world.opponents[i].pos.x) offside_x = world.opponents[i].pos.x;
}

// Standing exactly on the line counts as offside.
bool MemPlayer::is_offside() { return offside_x <= my_pos.x; }
