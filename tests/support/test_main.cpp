// The test programs' main: every run gets a data folder of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_data_home.h"

int main(int argc, char** argv) {
    TestDataHome home;
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
