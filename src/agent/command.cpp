#include "agent/command.h"

#include <cmath>
#include <cstdio>

#include "agent/networkinterface.h"
#include "param/serverparam.h"
#include "skills/tackle.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

double clamp(double v, double lo, double hi)
{
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace

void Effector::init(NetworkInterface* n, WorldModel* w)
{
    net = n;
    wm = w;
    type = CMD_NONE;
    first_arg = 0;
    second_arg = 0;
    look = LOOK_SCAN;
    neck_pending = false;
}

void Effector::reset()
{
    type = CMD_NONE;
    first_arg = 0;
    second_arg = 0;
}

void Effector::set(CommandType t, double first, double second)
{
    if (type != CMD_NONE) fprintf(stderr, "Effector::set already booking\n");
    type = t;
    first_arg = first;
    second_arg = second;
}

void Effector::prepare_body(char* buf, int size)
{
    bool held = wm->body_frozen();
    switch (type) {
    case CMD_KICK:
        first_arg = clamp(first_arg, sp->minpower, sp->maxpower);
        second_arg = clamp(second_arg, sp->minmoment, sp->maxmoment);
        if (!held) wm->kick(first_arg, second_arg);
        snprintf(buf, size, "(kick %f %f)", first_arg, second_arg);
        break;
    case CMD_DASH:
        // The second argument is the dash's direction off the body, whole
        // degrees as the server steps them; older versions know none.
        second_arg = wm->version < DASH_DIR_VERSION ? 0 : std::round(normalize_angle(second_arg));
        first_arg = held ? clamp(first_arg, sp->minpower, sp->maxpower) : wm->dash(first_arg, second_arg);
        if (second_arg != 0)
            snprintf(buf, size, "(dash %f %f)", first_arg, second_arg);
        else
            snprintf(buf, size, "(dash %f)", first_arg);
        break;
    case CMD_TURN:
        first_arg = clamp(first_arg, sp->minmoment, sp->maxmoment);
        if (!held) wm->turn(first_arg);
        snprintf(buf, size, "(turn %f)", first_arg);
        break;
    case CMD_MOVE:
        if (!held) wm->move(Vector(first_arg, second_arg));
        snprintf(buf, size, "(move %f %f)", first_arg, second_arg);
        break;
    case CMD_CATCH:
        if (!held) wm->catch_();
        snprintf(buf, size, "(catch %f)", first_arg);
        break;
    case CMD_TACKLE: {
        // Older versions read the argument as a power along the body, and
        // know no foul flag: such a tackle would not do what was booked.
        bool foul = second_arg != 0;
        if (wm->version < TACKLE_DIR_VERSION || (foul && wm->version < FOUL_TACKLE_VERSION)) {
            fprintf(stderr, "Tackle not sent: protocol version %d\n", wm->version);
            reset();
            snprintf(buf, size, "(turn 0.0)");
            break;
        }
        first_arg = clamp(first_arg, sp->minmoment, sp->maxmoment);
        second_arg = foul ? 1 : 0;
        if (!held) wm->tackle(first_arg, foul);
        snprintf(buf, size, foul ? "(tackle %f on)" : "(tackle %f)", first_arg);
        break;
    }
    default:
        snprintf(buf, size, "(turn 0.0)");
        break;
    }
}

void Effector::execute()
{
    // A turn or dash the server had not done by this cycle's body sense
    // reached it after the step it was meant for, and is done in this one;
    // as long as the server is seen to count them at all.
    bool late = false;
    if (sent_done >= 0 && done_told_at > sent_at) {
        if (done_turns_dashes > sent_done) counting = true;
        late = counting && done_turns_dashes == sent_done;
    }
    if (late) {
        held_back_at = wm->time;
        sent_done = -1;
        reset();
    } else {
        char buf[4096];
        prepare_body(buf, sizeof buf);
        net->send_message(buf);
        // The server counts every turn and dash it does (the empty command
        // is a turn), and none while it holds the body.
        bool counted = type == CMD_TURN || type == CMD_DASH || type == CMD_NONE;
        sent_done = counted && !wm->body_frozen() && done_told_at == wm->time ? done_turns_dashes : -1;
        sent_at = wm->time;
    }
    if (neck_pending) {
        turn_neck();
        neck_pending = false;
    }
}

bool Effector::send_message(const char* text)
{
    return net->send_message(text);
}
