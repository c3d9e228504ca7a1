#pragma once
// Whether the program runs under automated interface tests: the environment variable "UITest"
// holds exactly "1". Decided once, at the first question, for the life of the process.
namespace tdr {

struct UITesting {
    UITesting() = delete;

    static bool isTesting();
    // The environment's answer now, without the kept one.
    static bool environmentSaysTesting();
};

} // namespace tdr
