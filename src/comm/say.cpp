// The team talk, speaking side: a pass request from a free player far from
// the ball, else every player's world status in its turn.
#include <cstdarg>
#include <cstdio>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"

namespace {

// A say message built into a fixed buffer; once a piece does not fit the
// whole message fails and is not sent.
class SayText {
public:
    char buf[MemPlayer::SAY_BUFFER_SIZE];
    int len = 0;
    bool fail = false;

    __attribute__((format(printf, 2, 3))) void add(const char* format, ...)
    {
        if (fail) return;
        va_list args;
        va_start(args, format);
        const int n = vsnprintf(buf + len, sizeof buf - len, format, args);
        va_end(args);
        if (n < 0 || n >= static_cast<int>(sizeof buf) - len)
            fail = true;
        else
            len += n;
    }
};

// A position record: the letter, then x and y as number codes.
void add_record(SayText& text, const Code& code, char letter, const Vector& p)
{
    char x[4], y[4];
    text.add("%c%s%s ", letter, code.to_str(p.x, x), code.to_str(p.y, y));
}

// Sends text at once, ahead of the body command; a text that did not fit is
// reported and dropped.
bool send_say(MemPlayer& me, const SayText& text)
{
    if (text.fail) {
        printf("%d:%d:strstream fail!\n", me.world.time, me.world.unum);
        return false;
    }
    snprintf(me.said, sizeof me.said, "%s", text.buf);
    me.effector.send_message(me.said);
    return true;
}

}  // namespace

void MemPlayer::say()
{
    said[0] = '\0';
    // A server that told its say limit drops longer texts unheard; the
    // short form takes their place there.
    if (short_talk()) return;
    if (say_pass()) return;
    ++say_cycle;
    // Each player speaks in one counted cycle of twelve, and only in wide
    // view, when it sees most and the channel is shared by few.
    if (world.view_width == WIDE && world.self.known_pos() && world.ball.known_pos() &&
        say_cycle % 12 == static_cast<unsigned>(world.unum))
        say_world_status();
}

bool MemPlayer::say_pass()
{
    if (!world.self.known_pos() || !world.ball.known_pos()) return false;
    if (dist2(ball_pos, my_pos) < 400) return false;
    if (world.view_width == NARROW) return false;
    if (pass_dir(ball_pos) < 20) return false;
    const int carrier = ClosestPlayerTo(ball_pos, world.teammates, 10);
    if (carrier < 0 || dist2(world.teammates[carrier].pos, ball_pos) > 5) return false;

    SayText text;
    text.add("(say %s ps %d %g %g)", team_name, world.unum, my_pos.x, my_pos.y);
    return send_say(*this, text);
}

void MemPlayer::say_world_status()
{
    SayText text;
    char off[4];
    text.add("(say %s ws %s ", team_name, get_say_offside_line(off));
    add_record(text, code, code.to_mate_unum(world.unum), my_pos);
    add_record(text, code, 'x', ball_pos);
    for (const Player& p : world.teammates)
        if (p.known_pos() && p.unseen_count <= 2)
            add_record(text, code, code.to_mate_unum(p.unum > 0 && p.unum <= 11 ? p.unum : 12), p.pos);
    for (const Player& p : world.opponents)
        if (p.known_pos() && p.unseen_count == 0)
            add_record(text, code, code.to_opp_unum(p.unum > 0 && p.unum <= 11 ? p.unum : 12), p.pos);
    text.add(")");
    send_say(*this, text);
}

char* MemPlayer::get_say_offside_line(char* buf)
{
    buf[0] = '.';
    buf[1] = '\0';
    if (my_pos.x < -20) return buf;
    if (world.view_width != NORMAL && world.view_width != WIDE) return buf;
    // Only a line seen now, looking towards the opponents' goal, is worth telling.
    if (!in_view_cone(Vector(52.5, 0))) return buf;
    const int i = bottom_opponent();
    if (i < 0) return buf;
    const Player& p = world.opponents[i];
    const double x = p.pos.x + (p.known_vel() ? p.vel.x : 0);
    if (x < 0) return buf;
    char code_x[4];
    const char* s = code.to_str(x, code_x);
    if (s[0] != '\0') snprintf(buf, 4, "%s", s);
    return buf;
}
