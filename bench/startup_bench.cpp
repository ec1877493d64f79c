#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string ProgramPath()
{
  char buffer[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  std::string self(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  return self.substr(0, self.rfind('/') + 1) + "brenvik";
}

// A home of its own, whose settings close the splash screen at once and send
// web requests to a closed loopback port.
struct StartHome
{
  std::string root;

  StartHome()
  {
    char name[] = "/tmp/brenvik_start_XXXXXX";
    root = mkdtemp(name) ? name : "";
    const std::string config = root + "/config/Ostwerk";
    std::system(("mkdir -p '" + config + "' '" + root + "/data' '" + root + "/run'").c_str());
    std::ofstream(config + "/Brenvik 3.conf") << "[splash]\ntimeout=0\n[web]\ninterface_site_url=http://127.0.0.1:9\n";
  }
  ~StartHome() { std::system(("rm -rf '" + root + "'").c_str()); }
};

// The line the main window prints once the painting core has set up its
// first artwork, inside the canvas's first GL pass: the first frame follows.
constexpr char kFirstArtworkLine[] = "PainterArtworkInitialized()";

// Runs the program once until it has built its first artwork (then ends it)
// or until it exits by itself; false when it did not run or ended without
// getting there.
bool StartOnce(const std::string& program, const StartHome& home)
{
  std::vector<std::string> env = {"HOME=" + home.root, "XDG_CONFIG_HOME=" + home.root + "/config",
                                  "XDG_DATA_HOME=" + home.root + "/data", "XDG_RUNTIME_DIR=" + home.root + "/run"};
  const char* display = std::getenv("DISPLAY");
  env.push_back(display ? std::string("DISPLAY=") + display : "QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};

  int out[2];
  if (pipe(out) != 0)
    return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return false;
  }
  // Reads the output until the line (or the end of the output).
  bool reached = false;
  std::string pending;
  char buffer[4096];
  ssize_t n = 0;
  while (!reached && (n = read(out[0], buffer, sizeof(buffer))) > 0) {
    pending.append(buffer, static_cast<std::size_t>(n));
    reached = pending.find(kFirstArtworkLine) != std::string::npos;
    if (!reached && pending.size() > sizeof(kFirstArtworkLine))
      pending.erase(0, pending.size() - sizeof(kFirstArtworkLine));
  }
  if (reached)
    kill(pid, SIGTERM);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return reached;
}

} // namespace

// Process start to the first artwork of the main window: toolkit, style,
// data folder (installed on the first start only), splash screen, location
// file, the main window with its docks, dialogs and canvas, and the painting
// core built in the canvas's first GL pass; one start per repetition. Needs
// the display in DISPLAY (an X server with OpenGL, such as Xvfb).
static void BM_ProgramStart(benchmark::State& state)
{
  const std::string program = ProgramPath();
  StartHome home;
  if (access(program.c_str(), X_OK) != 0 || home.root.empty()) {
    state.SkipWithError("the program or a temporary folder is missing");
    return;
  }
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  StartOnce(program, home); // installs the data folder
  for (auto _ : state) {
    if (!StartOnce(program, home)) {
      state.SkipWithError("the program ended before its first artwork");
      return;
    }
  }
}
BENCHMARK(BM_ProgramStart)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);
