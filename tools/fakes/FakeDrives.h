// A drive list that tests fill themselves.
#pragma once

#include "platform/OpticalDrives.h"

class TFixedOpticalDrives : public TOpticalDrives {
public:
    std::vector<TOpticalDrive> List() override {
        ++calls;
        return drives;
    }

    std::vector<TOpticalDrive> drives;
    int calls = 0;
};
