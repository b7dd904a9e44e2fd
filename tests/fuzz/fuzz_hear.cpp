// The aural message (referee words, team-mates' messages), fed to its
// intake after a regular init reply, with the team talk's listener behind
// it: any team may speak with our name.
#include <unistd.h>

#include "fuzz_agent.h"
#include "skills/MemPlayer.h"

namespace {

// The skill layer with its listener; it reads the shipped formation files.
class TalkAgent : public MemPlayer {
public:
    void think() override {}
};

TalkAgent* talk_agent()
{
    static TalkAgent* agent = nullptr;
    if (agent == nullptr) {
        if (chdir(REPO_DIR) != 0) return nullptr;
        agent = new TalkAgent();
        static char arg0[] = "fuzz";
        static char arg1[] = "-s";
        static char arg2[] = "/dev/null";
        static char arg3[] = "-t";
        static char arg4[] = "brisel";
        char* argv[] = {arg0, arg1, arg2, arg3, arg4, nullptr};
        agent->configure(5, argv);
        agent->net.dry_run = true;
    }
    return agent;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TalkAgent* agent = talk_agent();
    if (agent == nullptr) return 0;
    char reply[] = "(init l 3 play_on)";
    agent->take_init(reply);
    // Half the inputs with an unknown ball, so heard balls are filed too.
    if (size > 0 && (data[0] & 1)) agent->world.ball.pos = Vector(UNKNOWN_POS, UNKNOWN_POS);
    char buf[4096];
    fuzz_datagram(buf, data, size);
    agent->receive_hear(buf);
    return 0;
}
