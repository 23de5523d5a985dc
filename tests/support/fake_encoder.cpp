// A stand-in for the encoder program that misbehaves on purpose. What it
// does is chosen by VORNIK_FAKE_MODE:
//   exit    ends at once, writes nothing
//   chatty  writes 1000 bytes and ends
//   hang    never ends (until it is killed)
//   crash   aborts
//   write   creates the destination (its last argument) and ends with 0
//   fail    writes a line and ends with code 3
//   progress  writes a line of its own, four progress lines and "done"
//   half    tells that it is half-way (5 of 10 seconds), then hangs
//   names   decided by the source's name: "fail-me" fails like fail,
//           "hang-me" hangs, "wait-me" waits until a file of the source's
//           name exists in VORNIK_FAKE_GATE; then it writes like write
// With VORNIK_FAKE_HOLD set, every job first waits until that file exists
// (a test ends the conversions it holds when it chooses).
// With VORNIK_FAKE_LOG set it appends "start NAME" and "end NAME" there (NAME:
// the source's file name), so that a test sees which jobs overlapped.
// With VORNIK_FAKE_ARGS set it first writes its arguments there, one a line.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {
// The source: the argument after -i.
std::string sourceOf(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-i") == 0)
            return argv[i + 1];
    return {};
}

std::string baseName(const std::string &path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void log(const char *what, const std::string &name)
{
    if (const char *file = std::getenv("VORNIK_FAKE_LOG")) {
        if (FILE *out = std::fopen(file, "a")) {
            std::fprintf(out, "%s %s\n", what, name.c_str());
            std::fclose(out);
        }
    }
}
} // namespace

int main(int argc, char *argv[])
{
    if (const char *argsFile = std::getenv("VORNIK_FAKE_ARGS")) {
        std::ofstream out(argsFile, std::ios::trunc);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    const char *modeText = std::getenv("VORNIK_FAKE_MODE");
    std::string mode = modeText ? modeText : "write";
    const std::string name = baseName(sourceOf(argc, argv));
    log("start", name);
    if (const char *hold = std::getenv("VORNIK_FAKE_HOLD"))
        while (!std::ifstream(hold))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (mode == "names") {
        mode = name.find("fail-me") != std::string::npos ? "fail"
            : name.find("hang-me") != std::string::npos  ? "hang"
                                                         : "write";
        const char *gate = std::getenv("VORNIK_FAKE_GATE");
        if (gate && name.find("wait-me") != std::string::npos) {
            const std::string key = std::string(gate) + "/" + name;
            while (!std::ifstream(key))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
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
    if (mode == "half") {
        std::puts("avformat.dll: progress time=5.00 duration=10.00 speed=1.00 size=1000");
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
        log("end", name);
        return 3;
    }
    if (mode == "write" && argc > 1) {
        std::ofstream out(argv[argc - 1], std::ios::trunc);
        out << "converted";
        out.close();
        log("end", name);
        return out ? 0 : 1;
    }
    return 0;
}
