// pellavo-startup-probe: starts a program and times it until its window is on the screen.
//
//   pellavo-startup-probe (--name NAME | --class CLASS) [--sample X,Y] [--top Y]
//                         [--timeout MS] -- COMMAND [ARGS...]
//
// Polls the X server every 2 ms until a window whose WM_NAME is NAME (or whose WM_CLASS
// instance or class is CLASS) is viewable and, with --sample, until the pixel at X,Y of that
// window is no longer black (the program has painted it; a negative coordinate counts from the
// window's right or bottom edge). Then prints one line "ms=... rss_kb=... hwm_kb=...
// start_epoch_us=..." with the time since the start, the process's resident and peak resident
// memory and the start's wall-clock time (which a program's own log can place its phases
// against), and ends the program with SIGTERM. The program's own output goes to standard error.
//
// With --top, COMMAND is a trigger (a key press, a remote call) for a window that is already
// there: the probe waits until the window's top edge on the screen is Y and its sample pixel
// is painted, lets COMMAND end by itself and prints "ms=..." only.
//
// Exit status: 0 measured; 1 failed (the program ended, or the time ran out); 2 usage;
// 3 the window left the screen before the sample pixel was seen painted (run again).

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(2);
// Window managers put a frame or two around a client; deeper windows are nobody's top level.
constexpr int kSearchDepth = 3;

enum ExitCode
{
    kMeasured = 0,
    kFailed = 1,
    kUsage = 2,
    kMissed = 3,
};

struct Options
{
    std::string name;
    std::string windowClass;
    std::optional<std::pair<int, int>> sample;
    std::optional<int> top;
    int timeoutMs = 30000;
    std::vector<char*> command;
};

struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

int Usage()
{
    std::fprintf(stderr, "usage: pellavo-startup-probe (--name NAME | --class CLASS) [--sample X,Y]"
                         " [--top Y] [--timeout MS] -- COMMAND [ARGS...]\n");
    return kUsage;
}

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc)
            return std::nullopt;
        const char* value = argv[++i];
        if (arg == "--name") {
            options.name = value;
        } else if (arg == "--class") {
            options.windowClass = value;
        } else if (arg == "--sample") {
            int x = 0;
            int y = 0;
            if (std::sscanf(value, "%d,%d", &x, &y) != 2)
                return std::nullopt;
            options.sample = {x, y};
        } else if (arg == "--top") {
            options.top = std::atoi(value);
        } else if (arg == "--timeout") {
            options.timeoutMs = std::atoi(value);
        } else {
            return std::nullopt;
        }
    }
    for (; i < argc; ++i)
        options.command.push_back(argv[i]);
    if (options.command.empty() || options.name.empty() == options.windowClass.empty())
        return std::nullopt;
    options.command.push_back(nullptr);
    return options;
}

/** The property's bytes as text; empty when the window has none. */
std::string PropertyText(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 8)
        return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

class WindowFinder final
{
public:
    WindowFinder(xcb_connection_t* connection, const Options& options)
        : mConnection(connection), mOptions(options)
    {}

    /** A viewable window below root that matches the options, or XCB_NONE. */
    xcb_window_t Find(xcb_window_t root) { return Search(root, kSearchDepth); }

private:
    bool Matches(xcb_window_t window)
    {
        const auto nameCookie = xcb_get_property(mConnection, 0, window, XCB_ATOM_WM_NAME,
                                                 XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        const auto classCookie =
            xcb_get_property(mConnection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
        const std::string name = PropertyText(mConnection, nameCookie);
        // WM_CLASS holds the instance and the class, each ended by a NUL.
        const std::string classes = PropertyText(mConnection, classCookie);
        if (!mOptions.name.empty())
            return name == mOptions.name;
        const std::size_t end = classes.find('\0');
        const std::string instance = classes.substr(0, end);
        const std::string windowClass =
            end == std::string::npos ? std::string() : classes.substr(end + 1);
        return instance == mOptions.windowClass ||
               windowClass.substr(0, windowClass.find('\0')) == mOptions.windowClass;
    }

    xcb_window_t Search(xcb_window_t parent, int depth)
    {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, parent), nullptr));
        if (!tree)
            return XCB_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        // All questions first, then the answers: one round trip for the whole level.
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        cookies.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            cookies.push_back(xcb_get_window_attributes(mConnection, children[i]));
        std::vector<bool> viewable;
        viewable.reserve(static_cast<std::size_t>(count));
        for (const auto cookie : cookies) {
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(mConnection, cookie, nullptr));
            viewable.push_back(attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE);
        }
        // Topmost first: the window in front is the one the user sees.
        for (int i = count - 1; i >= 0; --i) {
            if (!viewable[static_cast<std::size_t>(i)])
                continue;
            if (Matches(children[i]))
                return children[i];
            if (depth > 1) {
                const xcb_window_t found = Search(children[i], depth - 1);
                if (found != XCB_NONE)
                    return found;
            }
        }
        return XCB_NONE;
    }

    xcb_connection_t* mConnection;
    const Options& mOptions;
};

enum class Sample
{
    Black,
    Painted,
    OffScreen,
};

/** Whether the window's pixel at the sample point has been painted. */
Sample ReadSample(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                  std::pair<int, int> sample)
{
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry)
        return Sample::OffScreen;
    const int x = sample.first >= 0 ? sample.first : geometry->width + sample.first;
    const int y = sample.second >= 0 ? sample.second : geometry->height + sample.second;
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 1, 1, ~0u),
        &error));
    if (!image) {
        // A point outside the screen has no pixels to read (BadMatch): the window has moved.
        std::free(error);
        Reply<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
            connection,
            xcb_translate_coordinates(connection, window, root, static_cast<int16_t>(x),
                                      static_cast<int16_t>(y)),
            nullptr));
        return onRoot && onRoot->dst_y >= 0 ? Sample::Black : Sample::OffScreen;
    }
    const uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    uint32_t pixel = 0;
    std::memcpy(&pixel, data, static_cast<std::size_t>(std::min(length, 4)));
    // The screen is black below a window that has not painted yet (its background is none).
    const uint32_t colour = image->depth >= 24 ? pixel & 0xFFFFFFu : pixel;
    return colour != 0 ? Sample::Painted : Sample::Black;
}

/** The window's top edge on the screen; nothing when the server cannot say. */
std::optional<int> ScreenTop(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window)
{
    Reply<xcb_translate_coordinates_reply_t> onRoot(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    if (!onRoot)
        return std::nullopt;
    return onRoot->dst_y;
}

/** A field of /proc/PID/status in kilobytes; -1 when it cannot be read. */
long StatusKilobytes(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
}

pid_t Start(std::vector<char*>& command)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // Our standard output carries the result line only.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(command[0], command.data());
        std::fprintf(stderr, "StartupProbe::Start: cannot run %s: %s\n", command[0],
                     std::strerror(errno));
        _exit(127);
    }
    return pid;
}

/** Ends the program: SIGTERM, then SIGKILL when it has not gone after five seconds. */
void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fprintf(stderr, "StartupProbe::Stop: %d ignored SIGTERM, killed\n", pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return Usage();

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "StartupProbe::main: cannot connect to the X server\n");
        xcb_disconnect(connection);
        return kFailed;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    WindowFinder finder(connection, *options);

    const auto start = Clock::now();
    const long long startEpochUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
    const pid_t pid = Start(options->command);
    if (pid < 0) {
        std::fprintf(stderr, "StartupProbe::main: fork failed: %s\n", std::strerror(errno));
        xcb_disconnect(connection);
        return kFailed;
    }
    const auto deadline = start + std::chrono::milliseconds(options->timeoutMs);
    const std::string what = options->name.empty() ? options->windowClass : options->name;

    int result = kFailed;
    xcb_window_t window = XCB_NONE;
    bool triggerEnded = false;
    while (true) {
        if (!triggerEnded && waitpid(pid, nullptr, WNOHANG) == pid) {
            if (!options->top) {
                std::fprintf(stderr, "StartupProbe::main: %s ended before its window showed\n",
                             options->command[0]);
                xcb_disconnect(connection);
                return kFailed;
            }
            triggerEnded = true;
        }
        if (window == XCB_NONE)
            window = finder.Find(root);
        // A trigger's window is on its way: only once it arrives does its paint count.
        const bool arrived = !options->top || ScreenTop(connection, root, window) == options->top;
        if (window != XCB_NONE && arrived) {
            const Sample sample = options->sample
                                      ? ReadSample(connection, root, window, *options->sample)
                                      : Sample::Painted;
            if (sample == Sample::Painted) {
                result = kMeasured;
                break;
            }
            if (sample == Sample::OffScreen && !options->top) {
                std::fprintf(stderr, "StartupProbe::main: %s left the screen unseen painted\n",
                             what.c_str());
                result = kMissed;
                break;
            }
        }
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "StartupProbe::main: no %s window after %d ms\n", what.c_str(),
                         options->timeoutMs);
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }

    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (options->top) {
        if (!triggerEnded)
            waitpid(pid, nullptr, 0);
        xcb_disconnect(connection);
        if (result == kMeasured)
            std::printf("ms=%.1f\n", ms);
        return result;
    }
    const long rss = StatusKilobytes(pid, "VmRSS");
    const long hwm = StatusKilobytes(pid, "VmHWM");
    Stop(pid);
    xcb_disconnect(connection);
    if (result == kMeasured)
        std::printf("ms=%.1f rss_kb=%ld hwm_kb=%ld start_epoch_us=%lld\n", ms, rss, hwm,
                    startEpochUs);
    return result;
}
