// The team talk, listening side (receiver thread, under the agent lock):
// what team-mates say fills gaps in the world model. Any team can speak
// with our name, so every message is read with bounds and what does not
// parse is ignored.
#include <cstdio>
#include <cstring>

#include "comm/tokens.h"
#include "skills/MemPlayer.h"

namespace {

const int RECORD_LEN = 7;  // a letter and two number codes
const int BALL_LEN = 6;    // two number codes
// A team-mate of unknown number heard this close to the listener is the
// listener itself, seen by the speaker without its number.
const double SELF_RADIUS = 2.0;

// Writes a heard position into the first slot carrying unum, else into the
// first slot whose position is unknown; a record matching neither is dropped.
void merge(Player* slots, int n_slots, const Player& heard)
{
    const int unum = heard.unum > 11 ? 0 : heard.unum;
    if (unum != 0) {
        for (int k = 0; k < n_slots; ++k) {
            if (slots[k].unum == unum) {
                slots[k].pos = heard.pos;
                return;
            }
        }
    }
    for (int k = 0; k < n_slots; ++k) {
        if (!slots[k].known_pos()) {
            slots[k].unum = unum;
            slots[k].pos = heard.pos;
            return;
        }
    }
}

}  // namespace

void MemPlayer::hear_say(const char* message)
{
    TokenStream in(message);
    char token[64];
    int cycle = 0;
    if (!in.next(token, sizeof token) || std::strcmp(token, "(hear") != 0) return;
    if (!in.next_int(cycle)) return;
    if (!in.next(token, sizeof token) || std::strcmp(token, "self") == 0) return;
    if (!in.next(token, sizeof token) || std::strcmp(token, team_name) != 0) return;
    if (!in.next(token, sizeof token)) return;
    if (std::strcmp(token, "ps") == 0)
        hear_pass(in);
    else if (std::strcmp(token, "ws") == 0)
        hear_world_status(in);
    else if (std::strcmp(token, "db") == 0)
        hear_dash_to_ball(in);
}

void MemPlayer::hear_pass(TokenStream& in)
{
    int unum;
    double x, y;
    if (!in.next_int(unum) || !in.next_double(x) || !in.next_double(y)) return;
    // Understood and not acted on: the ball carrier chooses its pass itself.
}

void MemPlayer::hear_world_status(TokenStream& in)
{
    char token[16];
    if (!in.next(token, sizeof token)) return;
    if (std::strcmp(token, ".") != 0 && std::strlen(token) >= 3) offside_x = code.to_value(token);
    n_heard_mates = 0;
    n_heard_opps = 0;
    while (in.next(token, sizeof token) && std::strcmp(token, ")") != 0) set_hear_player(token);
    update_players();
}

void MemPlayer::set_hear_player(const char* t)
{
    // A short record (a coordinate its sender could not code) says nothing sure.
    if (std::strlen(t) < RECORD_LEN) return;
    const Vector p(code.to_value(t + 1), code.to_value(t + 4));
    if (t[0] == 'x') {
        if (!world.ball.known_pos()) world.ball.pos = p;
        return;
    }
    const int u = code.to_unum(t[0]);
    if (u == 0) {
        printf("%d:%d:unum error = %c\n", world.time, world.unum, t[0]);
        return;
    }
    Player* table = u > 0 ? heard_mates : heard_opps;
    int& count = u > 0 ? n_heard_mates : n_heard_opps;
    if (count >= 11) return;
    table[count].unum = u > 0 ? u : -u;
    table[count].pos = p;
    ++count;
}

void MemPlayer::update_players()
{
    for (int i = 0; i < n_heard_mates; ++i) {
        // The speaker may list this player too: filed as a team-mate it would
        // stand on the player's own feet and seem to have its ball.
        const Player& h = heard_mates[i];
        if (h.unum == world.unum) continue;
        if ((h.unum == 0 || h.unum > 11) && world.self.known_pos() &&
            dist2(h.pos, world.self.pos) < SELF_RADIUS * SELF_RADIUS)
            continue;
        merge(world.teammates, 10, h);
    }
    for (int i = 0; i < n_heard_opps; ++i) merge(world.opponents, 11, heard_opps[i]);
}

void MemPlayer::hear_dash_to_ball(TokenStream& in)
{
    int unum, steps;
    if (!in.next_int(unum) || !in.next_int(steps)) return;
    if (steps > my_ball_steps + 3) return;  // this player is clearly faster
    mate_chase_until = world.time + steps;

    char token[16];
    if (!in.next(token, sizeof token) || std::strlen(token) < BALL_LEN) return;
    if (world.ball.known_pos() && world.ball.unseen_count <= 1) return;
    world.ball.pos = Vector(code.to_value(token), code.to_value(token + 3));
    printf("%d:%d:update boll = %g, %g\n", world.time, world.unum, world.ball.pos.x, world.ball.pos.y);
}
