// pocket-format-data: writes the game's JSON data in the house style, or checks that it is
// (--help tells the style). The build's DataFormat test runs the check over assets/.
#include <iostream>
#include <string>
#include <vector>

#include "DataFormat.h"

int main(int argc, char** argv) {
    return dataformat::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
