// The visual update of the world model: parsing a see message into seen
// objects, then (after self-localisation) re-estimating the ball and the
// other players from them.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "param/serverparam.h"
#include "world/seeinfo.h"
#include "world/seen.h"
#include "world/utility.h"
#include "world/worldmodel.h"

namespace {

// Numbers per object: distance, direction, two changes, body and head
// direction.
constexpr int MAX_SEE_NUMBERS = 6;

// The server's numbers are all small (distances up to about 160, directions
// within 180, changes of a few units). Anything far beyond is not a see
// message; refusing it keeps huge changes from overflowing the velocity
// estimates to infinity.
constexpr double MAX_SEE_NUMBER = 1e6;

// Allowance beyond the boxes before a ball seen without its velocity is
// taken to have been moved by something the model did not know of (m).
constexpr double AGREE_SLACK = 0.05;
// The oldest sighting a ball's velocity is worked out from (cycles).
constexpr int MAX_SIGHTING_GAP = 3;

// Radii within which an object that should have been seen but was not is
// taken as lost (the server shows close objects whatever the direction).
constexpr double BALL_LOST_RADIUS = 2.7;
constexpr double PLAYER_LOST_RADIUS = 2.4;
// More unseen visual messages than this lose an object outright.
constexpr int MAX_UNSEEN = 5;

// A player is taken for the one in a numberless slot only this close.
constexpr double NEAR_SLOT_DIST = 5.0;
constexpr double NO_CANDIDATE_DIST = 1000.0;

// A plain decimal number, finite and of sane size. Hexadecimal, inf and nan,
// which strtod would take, are refused by the character check.
bool parse_number(const char* tok, double& out)
{
    if (*tok == '\0') return false;
    for (const char* c = tok; *c != '\0'; ++c) {
        if (!((*c >= '0' && *c <= '9') || *c == '.' || *c == '-' || *c == '+' || *c == 'e' ||
              *c == 'E'))
            return false;
    }
    char* end = nullptr;
    double v = std::strtod(tok, &end);
    if (end == tok || *end != '\0') return false;
    if (!std::isfinite(v) || v > MAX_SEE_NUMBER || v < -MAX_SEE_NUMBER) return false;
    out = v;
    return true;
}

// A uniform number 1..11 written in base 10; anything else counts as not
// given (0), so that no number from the network ever indexes a table.
int parse_unum(const char* tok)
{
    if (*tok < '0' || *tok > '9') return 0;
    char* end = nullptr;
    long v = std::strtol(tok, &end, 10);
    if (*end != '\0' || v < 1 || v > 11) return 0;
    return static_cast<int>(v);
}

// Number of characters of a name up to its closing parenthesis.
int name_length(const char* name)
{
    int n = 0;
    while (name[n] != '\0' && name[n] != ')') ++n;
    return n;
}

// Converted numbers shared by the ball and the player records.
template <class R>
void fill_motion(R& r, const double* num, bool rounded)
{
    r.dist = calc_dynamic_dist(num[0]);
    r.dist_err = calc_dynamic_dist_error(num[0]);
    r.dir = calc_dir(num[1], rounded);
    r.dir_err = calc_dir_error(num[1], rounded);
    r.dist_chng = calc_dist_chng(num[0], num[2], r.dist);
    r.dist_chng_err = calc_dist_chng_error(num[0], num[2], r.dist, r.dist_err);
    r.dir_chng = calc_dir_chng(num[0], num[3]);
    r.dir_chng_err = calc_dir_chng_error();
}

// Converted numbers of a landmark (goal, flag or line).
template <class R>
void fill_static(R& r, const double* num, bool rounded)
{
    r.dist = calc_static_dist(num[0]);
    r.dist_err = calc_static_dist_error(num[0]);
    r.dir = calc_dir(num[1], rounded);
    r.dir_err = calc_dir_error(num[1], rounded);
}

bool parse_error()
{
    std::printf("Agent::see(): parse error\n");
    return false;
}

// An object's position and velocity estimate; 1024 where not computed.
struct Estimate {
    Vector pos{UNKNOWN_POS, UNKNOWN_POS};
    Vector pos_err{0, 0};
    Vector vel{UNKNOWN_POS, UNKNOWN_POS};
    Vector vel_err{0, 0};
};

// Absolute estimate of a seen ball or player from the own pose. The seen
// distance and direction become a box around the own position; the two
// changes, rotated into the field frame, give the velocity relative to the
// own one.
template <class R>
Estimate estimate(const R& r, const Self& self, double face, double face_err)
{
    Estimate e;
    const double a = r.dir + face;
    const double h = r.dir_err + face_err;
    const double sx = self.pos.x, sy = self.pos.y;
    const double sxe = self.pos_err.x, sye = self.pos_err.y;

    e.pos = Vector(sx + ave_dist_by_cos(r.dist, r.dist_err, a, h),
                   sy + ave_dist_by_sin(r.dist, r.dist_err, a, h));
    e.pos_err = Vector(error_dist_by_cos(r.dist, r.dist_err, a, h) + sxe,
                       error_dist_by_sin(r.dist, r.dist_err, a, h) + sye);

    if (r.dist_chng != UNKNOWN_POS && r.dir_chng != UNKNOWN_POS) {
        const double rx = e.pos.x - sx, ry = e.pos.y - sy;
        const double d = r.dist, c = r.dist_chng, w = r.dir_chng;
        const double ex = e.pos_err.x + sxe, ey = e.pos_err.y + sye;
        e.vel = Vector(self.vel.x + rx * c / d - ry * w * DEG2RAD,
                       self.vel.y + ry * c / d + rx * w * DEG2RAD);
        e.vel_err = Vector(
            division_error(rx * c, multiplication_error(c, r.dist_chng_err, rx, ex), d, r.dist_err) +
                multiplication_error(w, r.dir_chng_err, ry, ey) * DEG2RAD,
            division_error(ry * c, multiplication_error(c, r.dist_chng_err, ry, ey), d, r.dist_err) +
                multiplication_error(w, r.dir_chng_err, rx, ex) * DEG2RAD);
    }
    return e;
}

// Whether an object with a known position that was not seen in this message
// should have been: it is too long unseen, or so close or so squarely in the
// view cone that the server would have shown it.
bool is_lost(const MovableObject& obj, double radius, const Self& self, double face,
             ViewWidth view_width)
{
    if (obj.unseen_count > MAX_UNSEEN) return true;
    const double dx = obj.pos.x - self.pos.x;
    const double dy = obj.pos.y - self.pos.y;
    if (std::sqrt(dx * dx + dy * dy) <= radius) return true;
    const double q = std::fabs(normalize_angle(std::atan2(dy, dx) * RAD2DEG - face));
    switch (view_width) {
    case NARROW: return q < 18;
    case NORMAL: return q < 36;
    case WIDE: return q < 72;
    }
    return false;
}

// Whether a ball seen without its velocity lies where the model moved it,
// within both boxes and the server's movement noise. Where it does not, the
// model's velocity is wrong: another player kicked the ball, or the referee
// or the trainer placed it.
bool ball_agrees(const Ball& ball, const Estimate& e)
{
    if (!ball.known_pos() || !ball.known_vel()) return false;
    const double slack = sp->ball_rand * vec_length(ball.vel) + AGREE_SLACK;
    return std::fabs(e.pos.x - ball.pos.x) <= e.pos_err.x + ball.pos_err.x + slack &&
           std::fabs(e.pos.y - ball.pos.y) <= e.pos_err.y + ball.pos_err.y + slack;
}

// The velocity that carried the ball from its last sighting, `k` cycles
// ago, to where it is seen now: it moved v (1 + d + ... + d^(k-1)) and its
// speed is now v d^k. Unknown when the last sighting is too old, or the two
// are too far apart for one flight (the ball was placed).
void velocity_from_sightings(Ball& ball, const Estimate& e, int now)
{
    ball.vel = Vector(UNKNOWN_POS, UNKNOWN_POS);
    ball.vel_err = Vector(0, 0);
    const int k = now - ball.seen_time;
    if (ball.seen_time < 0 || k < 1 || k > MAX_SIGHTING_GAP) return;
    double run = 0, decay_k = 1;
    for (int i = 0; i < k; ++i) {
        run += decay_k;
        decay_k *= sp->ball_decay;
    }
    const Vector v = (e.pos - ball.seen_pos) * (1 / run);
    if (vec_length(v) > sp->ball_speed_max) return;
    ball.vel = v * decay_k;
    ball.vel_err = (e.pos_err + ball.seen_pos_err) * (decay_k / run);
    ball.normalize_speed();
}

double distance(Vector a, Vector b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void WorldModel::add_seeinfo(char* msg)
{
    SeenObjects seen;
    if (!parse_see(msg, seen)) return;
    const PosePrior prior = predict_pose();
    if (!localize(seen)) return;
    refine_localization(seen, prior);
    update_seen_objects(seen);
}

bool WorldModel::parse_see(char* msg, SeenObjects& seen)
{
    seen.n_goals = seen.n_flags = seen.n_balls = seen.n_players = seen.n_lines = 0;
    if (std::strncmp(msg, "(see", 4) != 0) return parse_error();

    // The time first: it stays recorded even when the rest is malformed.
    if (msg[4] == ' ') {
        char* end = nullptr;
        errno = 0;
        long t = std::strtol(msg + 5, &end, 10);
        if (end != msg + 5 && errno == 0 && t >= INT_MIN && t <= INT_MAX)
            see_time = static_cast<int>(t);
    }

    // Directions come truncated from version-6 servers, rounded from 7 on.
    const bool rounded = version >= 7;
    char* p = next_token(msg + 1);  // past "see"
    if (p != nullptr) p = next_token(p);  // past the time

    // Balls are counted apart from the one-ball storage: a message with any
    // other number of balls than one leaves the ball unseen.
    int balls_in_msg = 0;

    while (p != nullptr) {
        char* next = next_token(p);
        // Doubled blanks leave empty items, and a blank before the list's
        // closing parenthesis leaves that parenthesis (now cut): skip both.
        if (*p == '\0') {
            p = next;
            continue;
        }

        // An object is "((name) numbers)"; anything else, including an object
        // cut short before its closing parenthesis, is malformed.
        if (p[0] != '(' || p[1] != '(') return parse_error();
        size_t len = std::strlen(p);
        if (p[len - 1] != ')') return parse_error();

        char* numbers = next_token(p + 1);
        char* name = p + 2;
        char* rest = next_token(name);

        double num[MAX_SEE_NUMBERS] = {-1, UNKNOWN_ANGLE, UNKNOWN_POS, UNKNOWN_POS,
                                       UNKNOWN_ANGLE, UNKNOWN_ANGLE};
        // From version 8 on a player may carry a pointing direction as the
        // last number and a tackle or kick mark after the numbers.
        bool extras = version >= 8 && (name[0] == 'p' || name[0] == 'P');
        double buf[MAX_SEE_NUMBERS + 1];
        int capacity = extras ? MAX_SEE_NUMBERS + 1 : MAX_SEE_NUMBERS;
        int count = 0;
        char mark = 0;
        char* q = numbers;
        while (q != nullptr) {
            while (*q == ' ') ++q;
            if (*q == '\0' || *q == ')') break;
            char* tok = q;
            q = next_token(q);
            if (mark != 0) return parse_error();  // the mark comes last
            if (extras && (tok[0] == 't' || tok[0] == 'k') && tok[1] == '\0') {
                mark = tok[0];
                continue;
            }
            if (count == capacity) return parse_error();
            if (!parse_number(tok, buf[count])) return parse_error();
            ++count;
        }
        double point = UNKNOWN_ANGLE;
        if (extras && (count == 3 || count == 7)) point = buf[--count];
        switch (count) {
        case 1: num[1] = buf[0]; break;
        case 2:
        case 4:
        case 6:
            for (int i = 0; i < count; ++i) num[i] = buf[i];
            break;
        default: return parse_error();
        }

        switch (name[0]) {
        case 'g':
        case 'G': {
            int side = 0;
            if (name[0] == 'g' && rest != nullptr) {
                if (rest[0] == 'l') side = 1;
                else if (rest[0] == 'r') side = 2;
            }
            if (seen.n_goals < MAX_SEEN_GOALS) {
                SeenGoal& g = seen.goals[seen.n_goals++];
                g.side = side;
                fill_static(g, num, rounded);
            }
            break;
        }
        case 'f':
        case 'F': {
            int id = 0;
            if (name[0] == 'f' && rest != nullptr) id = lookup_flag(rest, name_length(rest));
            if (seen.n_flags < MAX_SEEN_FLAGS) {
                SeenFlag& f = seen.flags[seen.n_flags++];
                f.id = id;
                fill_static(f, num, rounded);
            }
            break;
        }
        case 'b':
        case 'B':
            ++balls_in_msg;
            if (seen.n_balls < MAX_SEEN_BALLS) fill_motion(seen.balls[seen.n_balls++], num, rounded);
            break;
        case 'p':
        case 'P': {
            int team = 0, unum = 0;
            bool goalie = false;
            char* tok2 = nullptr;
            if (name[0] == 'p' && rest != nullptr) tok2 = next_token(rest);
            if (name[0] == 'p' && rest != nullptr && rest[0] != '\0') {
                // The whole token, quotes included, against the quoted own name.
                team = std::strncmp(rest, team_name, sizeof team_name) == 0 ? 1 : 2;
                if (tok2 != nullptr) {
                    char* tok3 = next_token(tok2);
                    unum = parse_unum(tok2);
                    if (tok3 != nullptr) {
                        next_token(tok3);
                        goalie = std::strcmp(tok3, "goalie") == 0;
                    }
                }
            }
            if (seen.n_players < MAX_SEEN_PLAYERS) {
                SeenPlayer& pl = seen.players[seen.n_players++];
                pl.team = team;
                pl.unum = unum;
                pl.is_goalie = goalie;
                fill_motion(pl, num, rounded);
                pl.body_dir = calc_dir(num[4], rounded);
                pl.body_dir_err = calc_dir_error(num[4], rounded);
                pl.head_dir = calc_dir(num[5], rounded);
                pl.head_dir_err = calc_dir_error(num[5], rounded);
                pl.point_dir = point;
                pl.tackling = mark == 't';
                pl.kicking = mark == 'k';
            }
            break;
        }
        case 'l': {
            int side = LINE_NO_SIDE;
            if (rest != nullptr) {
                switch (rest[0]) {
                case 'l': side = 0; break;
                case 't': side = 1; break;
                case 'r': side = 2; break;
                case 'b': side = 3; break;
                default: std::printf("Agent::see() : wrong line\n"); return false;
                }
            }
            if (seen.n_lines < MAX_SEEN_LINES) {
                SeenLine& l = seen.lines[seen.n_lines++];
                l.side = side;
                fill_static(l, num, rounded);
            }
            break;
        }
        default: std::printf("see() : miss obj %s\n", name); return false;
        }

        p = next;
    }

    if (balls_in_msg != 1) seen.n_balls = 0;
    return true;
}

void WorldModel::update_seen_objects(const SeenObjects& seen)
{
    const double face = normalize_angle(self.angle_body + self.angle_neck);
    double face_err = self.angle_body_err + self.angle_neck_err;
    if (face_err > 180) face_err = 180;

    // The ball.
    if (seen.n_balls == 1) {
        const SeenBall& b = seen.balls[0];
        if (b.dist != -1 && b.dir != UNKNOWN_ANGLE) {
            Estimate e = estimate(b, self, face, face_err);
            const bool located = e.pos.x != UNKNOWN_POS && e.pos.y != UNKNOWN_POS;
            const bool moved_unknown = located && !ball_agrees(ball, e);
            if (located) {
                ball.pos = e.pos;
                ball.pos_err = e.pos_err;
            }
            if (e.vel.x != UNKNOWN_POS && e.vel.y != UNKNOWN_POS) {
                ball.vel = e.vel;
                ball.vel_err = e.vel_err;
            } else if (moved_unknown) {
                velocity_from_sightings(ball, e, see_time);
            }
            if (located) {
                ball.seen_time = see_time;
                ball.seen_pos = e.pos;
                ball.seen_pos_err = e.pos_err;
            }
        }
        ball.unseen_count = 0;
    } else {
        ++ball.unseen_count;
        if (ball.known_pos() && is_lost(ball, BALL_LOST_RADIUS, self, face, view_width)) {
            ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
            ball.vel = Vector(UNKNOWN_POS, UNKNOWN_POS);
        }
    }

    // Players. Numbered ones first, so that they claim the slots bound to
    // their numbers before unnumbered ones are matched by distance.
    bool matched_mates[10] = {false};
    bool matched_opps[11] = {false};
    static_assert(sizeof teammates / sizeof teammates[0] == 10, "team-mate slots");
    static_assert(sizeof opponents / sizeof opponents[0] == 11, "opponent slots");

    const int n_players = seen.n_players < MAX_SEEN_PLAYERS ? seen.n_players : MAX_SEEN_PLAYERS;
    for (int pass = 0; pass < 2; ++pass) {
        const bool numbered = pass == 0;
        for (int i = 0; i < n_players; ++i) {
            const SeenPlayer& r = seen.players[i];
            if (r.team != 1 && r.team != 2) continue;
            if ((r.unum != 0) != numbered) continue;
            if (r.dist == -1 || r.dir == UNKNOWN_ANGLE) continue;

            Estimate e = estimate(r, self, face, face_err);
            double body = UNKNOWN_ANGLE, body_err = 0, neck = UNKNOWN_ANGLE, neck_err = 0;
            if (r.body_dir != UNKNOWN_ANGLE && r.head_dir != UNKNOWN_ANGLE) {
                body = normalize_angle(r.body_dir + face);
                body_err = r.body_dir_err + face_err;
                neck = normalize_angle(r.head_dir + face);
                neck_err = r.head_dir_err + face_err;
            }

            Player* slots = r.team == 1 ? teammates : opponents;
            bool* matched = r.team == 1 ? matched_mates : matched_opps;
            const int n_slots = r.team == 1 ? 10 : 11;

            int exact = -1, free_slot = -1, nearest = -1;
            double best = NO_CANDIDATE_DIST;
            for (int k = 0; k < n_slots; ++k) {
                if (matched[k]) continue;
                const Player& s = slots[k];
                if (numbered && s.unum == r.unum) {
                    exact = k;
                    break;
                }
                if (numbered && s.unum != 0) continue;
                if (!s.known_pos()) {
                    if (free_slot < 0) free_slot = k;
                } else {
                    double d = distance(s.pos, e.pos);
                    if (d < best) {
                        best = d;
                        nearest = k;
                    }
                }
            }

            int chosen;
            if (exact >= 0) chosen = exact;
            else if (nearest >= 0 && best < NEAR_SLOT_DIST) chosen = nearest;
            else if (free_slot >= 0) chosen = free_slot;
            else if (nearest >= 0) chosen = nearest;
            else continue;

            slots[chosen].see(r.unum, e.pos, e.pos_err, e.vel, e.vel_err, body, body_err, neck,
                              neck_err);
            if (chosen == exact) slots[chosen].is_goalie = r.is_goalie;
            slots[chosen].tackling = r.tackling;
            slots[chosen].kicking = r.kicking;
            matched[chosen] = true;
        }
    }

    // Bookkeeping of the slots not seen in this message.
    for (int pass = 0; pass < 2; ++pass) {
        Player* slots = pass == 0 ? teammates : opponents;
        const bool* matched = pass == 0 ? matched_mates : matched_opps;
        const int n_slots = pass == 0 ? 10 : 11;
        for (int k = 0; k < n_slots; ++k) {
            Player& s = slots[k];
            if (matched[k]) {
                s.unseen_count = 0;
                continue;
            }
            ++s.unseen_count;
            if (s.known_pos() && is_lost(s, PLAYER_LOST_RADIUS, self, face, view_width))
                s.lost();
        }
    }
}
