// The server gives the field players random types at the first kick-off,
// the same types to the same numbers on both teams. The roles that need pace
// most take the fastest field players, and the players they displace take
// theirs: in the classic play the forwards, whose runs onto passes and loose
// balls decide the attacks; in the modern play the full-backs as well, who
// meet the other team's wingers. Every player works out the same table from
// the same announced types; a type not announced is the default one every
// player starts with.
#include "param/playertype.h"
#include "team/myagent.h"

const int FORWARD_ROLES[2] = {10, 11};
const int PACE_ROLES[4] = {2, 5, 10, 11};

namespace {

constexpr int FIRST_FIELD = 2;
constexpr int LAST_FIELD = 11;
// Most roles a table of fast roles may name.
constexpr int MAX_FAST = LAST_FIELD - FIRST_FIELD + 1;

bool in_roles(int u, const int* roles, int count)
{
    for (int i = 0; i < count; ++i)
        if (roles[i] == u) return true;
    return false;
}

// At most ten players: an insertion sort, stable.
template <class Less>
void sort_small(int* a, int n, Less less)
{
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && less(a[j], a[j - 1]); --j) {
            int k = a[j];
            a[j] = a[j - 1];
            a[j - 1] = k;
        }
}

double speed_of(const int mate_type[12], int u)
{
    const PlayerType* t = player_types.find(mate_type[u]);
    return top_speed(t != nullptr ? *t : default_player_type());
}

}  // namespace

void type_roles(const int mate_type[12], int role_unum[12], const int* fast_roles, int count)
{
    for (int r = 0; r < 12; ++r) role_unum[r] = r;
    if (count > MAX_FAST) count = MAX_FAST;
    // Whether a is to take a fast role before b: the faster; of two as fast,
    // one in a fast role already (so that equal types change nothing), then
    // the lower number.
    auto before = [&](int a, int b) {
        double sa = speed_of(mate_type, a);
        double sb = speed_of(mate_type, b);
        if (sa != sb) return sa > sb;
        bool fa = in_roles(a, fast_roles, count), fb = in_roles(b, fast_roles, count);
        if (fa != fb) return fa;
        return a < b;
    };
    int order[MAX_FAST];
    int n = 0;
    for (int u = FIRST_FIELD; u <= LAST_FIELD; ++u) order[n++] = u;
    sort_small(order, n, before);
    // The fast players not yet in fast roles (lower number first) swap with
    // the holders of the fast roles who are not among the fastest, in the
    // table's order.
    int movers[MAX_FAST];
    int m = 0;
    for (int i = 0; i < count; ++i)
        if (!in_roles(order[i], fast_roles, count)) movers[m++] = order[i];
    sort_small(movers, m, [](int a, int b) { return a < b; });
    int next = 0;
    for (int i = 0; i < count && next < m; ++i) {
        int r = fast_roles[i];
        if (in_roles(r, order, count)) continue;
        int u = movers[next++];
        role_unum[r] = u;
        role_unum[u] = r;
    }
}
