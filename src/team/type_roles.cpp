// The server gives the field players random types at the first kick-off,
// the same types to the same numbers on both teams. The forwards' runs onto
// passes and loose balls decide the attacks, so the two fastest field players
// of the team take the two forward roles, and the forwards they displace take
// theirs. Every player works out the same table from the same announced
// types; a type not announced is the default one every player starts with.
#include <utility>

#include "param/playertype.h"
#include "team/myagent.h"

namespace {

constexpr int FIRST_FIELD = 2;
constexpr int LAST_FIELD = 11;
constexpr int FORWARDS[] = {10, 11};

bool is_forward(int u) { return u == FORWARDS[0] || u == FORWARDS[1]; }

double speed_of(const int mate_type[12], int u)
{
    const PlayerType* t = player_types.find(mate_type[u]);
    return top_speed(t != nullptr ? *t : default_player_type());
}

// Whether a is to play forward before b: the faster; of two as fast, a
// forward already (so that equal types change nothing), then the lower number.
bool before(const int mate_type[12], int a, int b)
{
    double sa = speed_of(mate_type, a);
    double sb = speed_of(mate_type, b);
    if (sa != sb) return sa > sb;
    if (is_forward(a) != is_forward(b)) return is_forward(a);
    return a < b;
}

}  // namespace

void type_roles(const int mate_type[12], int role_unum[12])
{
    for (int r = 0; r < 12; ++r) role_unum[r] = r;
    int fast[2] = {0, 0};
    for (int u = FIRST_FIELD; u <= LAST_FIELD; ++u) {
        if (fast[0] == 0 || before(mate_type, u, fast[0])) {
            fast[1] = fast[0];
            fast[0] = u;
        } else if (fast[1] == 0 || before(mate_type, u, fast[1])) {
            fast[1] = u;
        }
    }
    // The fast players not yet forwards, lower number first, swap with the
    // forwards who are not among the fastest.
    int movers[2];
    int n = 0;
    for (int u : fast)
        if (!is_forward(u)) movers[n++] = u;
    if (n == 2 && movers[0] > movers[1]) std::swap(movers[0], movers[1]);
    int next = 0;
    for (int r : FORWARDS) {
        if (r == fast[0] || r == fast[1]) continue;
        int m = movers[next++];
        role_unum[r] = m;
        role_unum[m] = r;
    }
}
