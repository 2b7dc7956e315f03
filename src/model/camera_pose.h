// camera_pose.h: the camera that model drawing applies, written by the play screen.
#pragma once

struct CameraPoseState {
    float x = 0, y = 0, z = 0;            // camera position
    float pitch = 0, yaw = 0, roll = 0;   // rotation about x, y, z in degrees
};
extern CameraPoseState CameraPose;
