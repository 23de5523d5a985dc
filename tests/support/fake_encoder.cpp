// A stand-in for the encoder program that misbehaves on purpose. What it
// does is chosen by VORNIK_FAKE_MODE:
//   exit    ends at once, writes nothing
//   chatty  writes 1000 bytes and ends
//   hang    never ends (until it is killed)
//   crash   aborts
//   write   creates the destination (its last argument) and ends with 0
//   fail    writes a line and ends with code 3
//   progress  writes a line of its own, four progress lines and "done"
// With VORNIK_FAKE_ARGS set it first writes its arguments there, one a line.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char *argv[])
{
    if (const char *argsFile = std::getenv("VORNIK_FAKE_ARGS")) {
        std::ofstream out(argsFile, std::ios::trunc);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    const char *modeText = std::getenv("VORNIK_FAKE_MODE");
    const std::string mode = modeText ? modeText : "write";
    if (mode == "chatty") {
        std::string text(1000, 'x');
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (mode == "hang") {
        std::puts("working");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (mode == "progress") {
        std::fputs("[mp4 @ 0x1] something odd\n", stdout);
        for (int i = 1; i <= 4; ++i)
            std::printf("avformat.dll: progress time=%.2f duration=6.00 speed=%.2f size=%d\n", 1.5 * i, 1.0 + 0.5 * i,
                        1048576 * i);
        std::fputs("done\n", stdout);
        return 0;
    }
    if (mode == "crash")
        std::abort();
    if (mode == "fail") {
        std::puts("failed on purpose");
        return 3;
    }
    if (mode == "write" && argc > 1) {
        std::ofstream out(argv[argc - 1], std::ios::trunc);
        out << "converted";
        return out ? 0 : 1;
    }
    return 0;
}
