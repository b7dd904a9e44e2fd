// View-width control: after each visual message (while the visual stream is
// in rhythm) the width of the view cone and the neck behaviour are chosen from
// where the ball is.

#include <cmath>

#include "agent/socceragent.h"
#include "world/utility.h"

void SoccerAgent::change_view(ViewWidth width)
{
    // The body sensor reports the width in force; only a change is sent.
    if (width == world.view_width) return;
    const char* text = nullptr;
    switch (width) {
    case NARROW:
        text = "(change_view narrow high)";
        break;
    case NORMAL:
        text = "(change_view normal high)";
        break;
    case WIDE:
        text = "(change_view wide high)";
        break;
    }
    if (text != nullptr) net.send_message(text);
}

namespace {

// Narrow view for two body messages, then normal for one visual message.
// prev_step and cnt belong to the calling pattern.
void alternate_narrow_normal(SoccerAgent& agent, int& prev_step, int& cnt)
{
    if (agent.world.view_width == NARROW) {
        if (agent.sense_count != prev_step) {
            ++cnt;
            if (cnt >= 2) {
                agent.change_view(NORMAL);
                cnt = 0;
            }
        }
    } else {
        agent.change_view(NARROW);
    }
    prev_step = agent.sense_count;
}

}  // namespace

void SoccerAgent::send_change_view_command()
{
    const WorldModel& wm = world;
    const Vector d = wm.ball.pos - wm.self.pos;

    if (!wm.ball.known_pos()) {
        change_view(WIDE);
        effector.look = LOOK_FRONT;
        gk_cnt = 0;
    } else if (wm.play_mode == PM_BeforeKickOff || wm.play_mode == PM_Goal_L ||
               wm.play_mode == PM_Goal_R) {
        change_view(NORMAL);
        effector.look = LOOK_SCAN;
        gk_cnt = 0;
    } else {
        const bool own_free_kick = (wm.play_mode == PM_FreeKick_L && wm.side == LEFT) ||
                                   (wm.play_mode == PM_FreeKick_R && wm.side == RIGHT);
        const bool goal_kick = wm.play_mode == PM_GoalKick_L || wm.play_mode == PM_GoalKick_R;
        const bool holds_ball = d.x * d.x + d.y * d.y <= 2.0;

        if (goalie && (goal_kick || (holds_ball && own_free_kick))) {
            // The goalkeeper's restart: alternate for a while, then keep the
            // ball in a narrow view.
            ++gk_cnt;
            if (gk_cnt > 10) {
                change_view(NARROW);
                effector.look = LOOK_BALL;
            } else {
                alternate_narrow_normal(*this, gk_prev_step, gk_narrow_cnt);
                effector.look = LOOK_BALL_SWEEP;
            }
        } else {
            gk_cnt = 0;
            const double dist = vec_length(d);
            const double rel = std::fabs(normalize_angle(vec_dir(d) - wm.self.angle_body));
            const bool close = dist <= 3.0 || (dist <= 20.0 && rel <= 101.25);
            if (close) {
                if (goalie) {
                    change_view(NARROW);
                    effector.look = LOOK_BALL;
                } else if (aware_look) {
                    change_view(NORMAL);
                    effector.look = LOOK_BALL_AWARE;
                } else {
                    alternate_narrow_normal(*this, close_prev_step, close_narrow_cnt);
                    effector.look = LOOK_BALL_SWEEP;
                }
            } else {
                if (dist > 40.0 || rel > 121.5) {
                    change_view(WIDE);
                } else {
                    change_view(NORMAL);
                }
                effector.look = goalie ? LOOK_BALL : aware_look ? LOOK_BALL_AWARE : LOOK_BALL_SWEEP;
            }
        }
    }
    effector.look_free = aware_free;
    sb_since_see = 5;
}
