#ifndef WORLD_REFINE_H
#define WORLD_REFINE_H

struct SeenObjects;

// The pose the observations of one visual message allow, in the server's
// absolute frame: centre and half-widths of the bounding box of every
// position and face direction that agrees with each seen flag, goal and line
// within its quantisation interval.
struct PoseBox {
    double x = 0, y = 0;
    double x_err = 0, y_err = 0;
    double face = 0, face_err = 0;
};

// A prediction that may narrow the set: a position box and, when face_valid,
// a face-direction interval, both in the absolute frame and trusted to hold
// the truth.
struct PosePrior {
    bool valid = false;
    double x = 0, y = 0;
    double x_err = 0, y_err = 0;
    bool face_valid = false;
    double face = 0, face_err = 0;
};

enum RefineResult {
    REFINE_NOTHING,  // no landmark and no line to refine with
    REFINE_EMPTY,    // the observations (and the prior) contradict each other
    REFINE_FIXED,    // out holds the set's box
};

// The consistent set of one message, intersected with the prior when that
// leaves anything (otherwise from the observations alone). out's box may be
// wide when the observations fix little (one flag, no line, no prior).
RefineResult refine_pose(const SeenObjects& seen, const PosePrior& prior, PoseBox& out);

#endif
