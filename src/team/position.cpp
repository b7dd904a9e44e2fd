#include "team/position.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "param/serverparam.h"
#include "skills/MemPlayer.h"

Vector Position::Home[SITUATIONS][MAX_ROLES + 1];
Vector Position::Min[SITUATIONS][MAX_ROLES + 1];
Vector Position::Max[SITUATIONS][MAX_ROLES + 1];
Vector Position::Left[SITUATIONS][MAX_ROLES + 1];
Vector Position::Right[SITUATIONS][MAX_ROLES + 1];
Vector Position::Pos[MAX_ROLES + 1];

const char* const Position::FILES[SITUATIONS] = {"position.conf.0", "position.conf.1", "position.conf.2",
                                                 "position.conf.3"};

// --- Formation files ----------------------------------------------------------

namespace {

// Longest data row read; a longer one is refused.
constexpr int ROW_SIZE = 512;

// Five "x , y ;" pairs with white space free around every number and
// separator; %n tells how much of the row they took. A row is read whole
// into a fixed buffer first, so no scan ever runs past it.
const char ROW_FORMAT[] = " %lf , %lf ; %lf , %lf ; %lf , %lf ; %lf , %lf ; %lf , %lf ; %n";

// Reads a line without its newline into text; false when it holds a NUL
// or does not fit (the rest of the line is dropped then).
bool read_line(FILE* in, char (&text)[ROW_SIZE])
{
    int len = 0;
    bool whole = true;
    for (int c = fgetc(in); c != EOF && c != '\n'; c = fgetc(in)) {
        if (c == '\0' || len == ROW_SIZE - 1) whole = false;
        if (len < ROW_SIZE - 1) text[len++] = static_cast<char>(c);
    }
    text[len] = '\0';
    return whole;
}

bool blank(const char* text)
{
    while (*text != '\0' && isspace(static_cast<unsigned char>(*text))) ++text;
    return *text == '\0';
}

// The five pairs of a data row. False unless the row is exactly ten finite
// numbers (a "nan" or "inf" would poison every target computed from it),
// optionally followed by a comment.
bool parse_row(const char* text, Vector (&pair)[5])
{
    double v[10];
    int used = -1;
    int got = sscanf(text, ROW_FORMAT, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &used);
    if (got != 10 || used < 0 || (text[used] != '\0' && text[used] != '#')) return false;
    for (double x : v)
        if (!std::isfinite(x)) return false;
    for (int i = 0; i < 5; ++i) pair[i] = Vector(v[2 * i], v[2 * i + 1]);
    return true;
}

// Skips the rest of a comment line, its newline included.
void skip_line(FILE* in)
{
    int c;
    do c = fgetc(in);
    while (c != '\n' && c != EOF);
}

// After a row, white space and empty lines up to the next item are part of
// the row: they do not count as lines of their own.
void skip_space(FILE* in)
{
    int c;
    do c = fgetc(in);
    while (c != EOF && isspace(c));
    if (c != EOF) ungetc(c, in);
}

}  // namespace

int Position::read(FILE* in, const char* path, FormationRows& rows, char* error, int size)
{
    rows = FormationRows();
    int n = 0;
    int line = 0;  // comment lines, empty lines and data rows met so far
    for (;;) {
        int c = fgetc(in);
        if (c == EOF) break;
        ++line;
        if (c == '#') {
            skip_line(in);
            continue;
        }
        if (c == '\n') continue;
        // A data row ends at its newline: a pair missing from one row is
        // not taken from the next, so a fault is reported where it is.
        ungetc(c, in);
        char text[ROW_SIZE];
        bool whole = read_line(in, text);
        if (whole && blank(text)) continue;  // white space only: an empty line
        if (++n > MAX_ROLES) {
            snprintf(error, size, "Too many positions(%d/%d) ... bye", n, MAX_ROLES);
            return -1;
        }
        Vector pair[5];
        if (!whole || !parse_row(text, pair)) {
            snprintf(error, size, "Bad format: %s: line %d ... bye", path, line);
            return -1;
        }
        skip_space(in);
        rows.home[n] = pair[0];
        rows.min[n] = pair[1];
        rows.max[n] = pair[2];
        rows.left[n] = pair[3];
        rows.right[n] = pair[4];
    }
    // A stream that fails to read (a directory, say) cannot be opened as a file.
    if (ferror(in)) {
        snprintf(error, size, "Cannot open %s ... bye", path);
        return -1;
    }
    if (n < PLAYING_ROLES) {
        snprintf(error, size, "Too few positions(%d/%d) ... bye", n, PLAYING_ROLES);
        return -1;
    }
    rows.count = n;
    return n;
}

int Position::read_file(const char* path, FormationRows& rows, char* error, int size)
{
    FILE* in = fopen(path, "r");
    if (in == nullptr) {
        snprintf(error, size, "Cannot open %s ... bye", path);
        return -1;
    }
    int n = read(in, path, rows, error, size);
    fclose(in);
    return n;
}

int Position::read_set(const char* const paths[SITUATIONS], char* error, int size)
{
    FormationRows rows[SITUATIONS];
    for (int k = 0; k < SITUATIONS; ++k) {
        if (read_file(paths[k], rows[k], error, size) < 0) return -1;
        if (rows[k].count != rows[0].count) {
            snprintf(error, size, "Mismatch role count; %s ... bye", paths[k]);
            return -1;
        }
    }
    for (int k = 0; k < SITUATIONS; ++k) store(k, rows[k]);
    return rows[0].count;
}

void Position::store(int situation, const FormationRows& rows)
{
    if (situation < 0 || situation >= SITUATIONS) return;
    for (int r = 1; r <= MAX_ROLES; ++r) {
        Home[situation][r] = rows.home[r];
        Min[situation][r] = rows.min[r];
        Max[situation][r] = rows.max[r];
        Left[situation][r] = rows.left[r];
        Right[situation][r] = rows.right[r];
    }
}

int MemPlayer::load_position()
{
    char error[Position::ERROR_SIZE];
    int n = Position::read_set(Position::FILES, error, sizeof error);
    if (n < 0) {
        fprintf(stderr, "%s\n", error);
        exit(1);
    }
    return n;
}

int MemPlayer::load_position(int situation, const char* path)
{
    char error[Position::ERROR_SIZE];
    FormationRows rows;
    int n = -1;
    if (situation < 0 || situation >= Position::SITUATIONS)
        snprintf(error, sizeof error, "Bad formation situation %d for %s ... bye", situation, path);
    else
        n = Position::read_file(path, rows, error, sizeof error);
    if (n < 0) {
        fprintf(stderr, "%s\n", error);
        exit(1);
    }
    Position::store(situation, rows);
    return n;
}

// --- Targets -------------------------------------------------------------------

int restart_side(int play_mode)
{
    switch (play_mode) {
    case PM_KickOff_L:
    case PM_KickIn_L:
    case PM_FreeKick_L:
    case PM_CornerKick_L:
    case PM_GoalKick_L:
    case PM_Offside_L: return LEFT;
    case PM_KickOff_R:
    case PM_KickIn_R:
    case PM_FreeKick_R:
    case PM_CornerKick_R:
    case PM_GoalKick_R:
    case PM_Offside_R: return RIGHT;
    default: return 0;
    }
}

int MemPlayer::position_n()
{
    int s = restart_side(world.play_mode);
    if (s != 0 && s != side) return 3;
    if (ball_pos.x < -15) return 0;
    if (ball_pos.x < 15) return 1;
    return 2;
}

namespace {

constexpr double HALF_LENGTH = 52.5;
constexpr double HALF_WIDTH = 34.0;

// Where the other team restarts, the rules keep every player 9.15 m from the
// ball until it is kicked: targets stay this far from it.
constexpr double RESTART_SPACE = 10.0;

double clamp(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

// Kick-offs, kick-ins, free kicks and offside free kicks: the restarts that
// move the whole formation.
bool shifts_formation(int mode)
{
    int s = restart_side(mode);
    return s != 0 && mode != PM_CornerKick_L && mode != PM_CornerKick_R && mode != PM_GoalKick_L &&
           mode != PM_GoalKick_R;
}

}  // namespace

void MemPlayer::update_position()
{
    const int n = position_n();
    const int mode = world.play_mode;
    const Vector b = ball_pos;
    for (int r = 1; r <= Position::PLAYING_ROLES; ++r) {
        Vector t = b + Position::Home[n][r];
        t.x = clamp(t.x, Position::Min[n][r].x, Position::Max[n][r].x);
        t.y = clamp(t.y, Position::Min[n][r].y, Position::Max[n][r].y);

        if (mode == PM_BeforeKickOff || mode == PM_Goal_L || mode == PM_Goal_R) {
            // The kick-off places. The ball lies in a goal after a goal and
            // may be unknown before the first look, so the situation of the
            // ball at the centre spot holds them, whatever n says: the other
            // situations' offsets are no places of their own.
            t = Position::Home[1][r];
            t.x = std::min(t.x, -1.0);
        } else if (shifts_formation(mode)) {
            if (restart_side(mode) == side && b.x > -20) t.x += 10;
            if (b.x < -30) t.x -= 10;
        } else if (mode == PM_CornerKick_L || mode == PM_CornerKick_R) {
            t.x += restart_side(mode) == side ? 15 : -10;
        } else {
            t.x = std::min(t.x, offside_x - 10);
        }
        Position::Pos[r] = t;
    }

    for (int r = 1; r <= Position::PLAYING_ROLES; ++r) {
        Vector& t = Position::Pos[r];
        // The spreading pass: only while the other team restarts, when
        // standing near the ball is against the rules and useless; in play
        // and at the own restarts the targets near the ball are wanted. A
        // target on the ball itself steps back towards the own goal.
        if (n == 3) {
            Vector d = t - b;
            double len = vec_length(d);
            if (len < RESTART_SPACE) t = t + polar2vector(RESTART_SPACE, len > 0 ? vec_dir(d) : 180);
        }
        // The restart shifts and the spreading may reach past the lines.
        t.x = clamp(t.x, -HALF_LENGTH, HALF_LENGTH);
        t.y = clamp(t.y, -HALF_WIDTH, HALF_WIDTH);
    }
}

Vector MemPlayer::position(int r)
{
    if (r <= 0) r = role;
    if (r < 1 || r > Position::MAX_ROLES) return Vector(0, 0);
    return Position::Pos[r];
}

Vector MemPlayer::goalie_position()
{
    const Vector goal(-HALF_LENGTH, 0);
    // Without a ball estimate the keeper stands straight out from the goal.
    double a = world.ball.known_pos() ? vec_dir(world.ball.pos - goal) : 0;
    return goal + polar2vector(sp->goal_width * 0.5, a);
}
