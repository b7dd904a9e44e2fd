#ifndef SKILLS_TESTPLAYER_H
#define SKILLS_TESTPLAYER_H

// A one-dimensional model of the own body for planning runs: it moves only
// along the line it faces, so a position is a distance along that line. The
// run planners fill the members, feed it one dash or turn per simulated
// cycle and read back how far it got and how much it turned.
struct TestPlayer {
    double dist;      // covered along the body line since the plan started
    double dir;       // body turn accumulated since the plan started (degrees)
    double speed;     // along the body line; negative when moving backwards
    double stamina;
    double effort;
    double recovery;

    // Spends the stamina of one dash and returns the acceleration it gives.
    double accel(double power);
    // One whole cycle: dash, move, decay, recover.
    void dash(double power);
    // One whole cycle: turn, move, decay, recover.
    void turn(double moment);
    void step();
    void recover();
};

#endif
