#pragma once
// A Slurm cluster of one node on this machine for the length of a test: munge, the
// controller and the node daemon, each with its files in a temporary folder and the
// configuration written here (free ports, the folder's paths, two CPUs). Needs root and
// the daemons (scripts/install-deps installs them); Skipped() says why when it cannot
// start, and Failure() says why when it should have started and did not. Commands
// started by the test find it through SLURM_CONF.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "apps/sim/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace sim::testutil {

class OneNodeSlurm {
 public:
  OneNodeSlurm() {
    if (geteuid() != 0) {
      _skipped = "a test Slurm cluster needs root (its daemons run as root)";
      return;
    }
    for (const char* program : {"munged", "slurmctld", "slurmd", "sbatch", "squeue", "sinfo"}) {
      if (Find(program).empty()) {
        _skipped = std::string(program) + " is not installed (scripts/install-deps installs it)";
        return;
      }
    }
    const std::string d = _folder.Path().string();
    std::filesystem::create_directories(_folder / "state");
    std::filesystem::create_directories(_folder / "spool");
    if (!Start({Find("munged"), "--force", "--socket=" + d + "/munge.socket",
                "--pid-file=" + d + "/munged.pid", "--log-file=" + d + "/munged.log",
                "--seed-file=" + d + "/seed"})) {
      return;
    }
    std::ofstream(_folder / "slurm.conf") << fmt::format(
        "ClusterName=tunetest\nSlurmctldHost=localhost\nAuthType=auth/munge\n"
        "AuthInfo=socket={0}/munge.socket\nCredType=cred/munge\nSlurmUser=root\n"
        "SlurmdUser=root\nSlurmctldPort={1}\nSlurmdPort={2}\nStateSaveLocation={0}/state\n"
        "SlurmdSpoolDir={0}/spool\nSlurmctldPidFile={0}/slurmctld.pid\n"
        "SlurmdPidFile={0}/slurmd.pid\nSlurmctldLogFile={0}/slurmctld.log\n"
        "SlurmdLogFile={0}/slurmd.log\nProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
        "JobAcctGatherType=jobacct_gather/none\nSelectType=select/cons_tres\nReturnToService=2\n"
        "MpiDefault=none\nSchedulerParameters=batch_sched_delay=0\n"
        "NodeName=localhost CPUs=2 State=UNKNOWN\n"
        "PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP\n",
        d, FreePort(), FreePort());
    setenv("SLURM_CONF", (_folder / "slurm.conf").c_str(), 1);
    if (!Start({Find("slurmctld"), "-f", d + "/slurm.conf"}) ||
        !Start({Find("slurmd"), "-f", d + "/slurm.conf"})) {
      return;
    }
    for (int i = 0; i < 120; ++i) {
      std::string error;
      ChildProcess sinfo = ChildProcess::Start({"sinfo", "--noheader", "--format=%t"},
                                               {.outputFile = _folder / "sinfo.txt"}, error);
      if (sinfo.Wait() == 0 &&
          platform::testutil::ReadBytes(_folder / "sinfo.txt").find("idle") != std::string::npos) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    _failure = "the test cluster's node never became idle; see " + d;
  }

  ~OneNodeSlurm() {
    // The daemons left their starters behind; they are stopped by the pids they wrote.
    for (const char* file : {"slurmd.pid", "slurmctld.pid", "munged.pid"}) {
      std::ifstream in(_folder / file);
      pid_t pid = 0;
      if (!(in >> pid) || pid <= 0) continue;
      kill(pid, SIGTERM);
      for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    unsetenv("SLURM_CONF");
  }

  /// Why the cluster cannot be had on this machine (empty when it can).
  const std::string& Skipped() const { return _skipped; }
  /// Why the cluster did not start although it could have (empty when it runs).
  const std::string& Failure() const { return _failure; }

 private:
  static std::string Find(const std::string& program) {
    for (const char* folder : {"/usr/sbin", "/usr/bin", "/sbin", "/bin", "/usr/local/bin"}) {
      const std::string path = std::string(folder) + "/" + program;
      if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
  }

  static int FreePort() {
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &size);
    close(socketFd);
    return ntohs(address.sin_port);
  }

  bool Start(const std::vector<std::string>& arguments) {
    std::string error;
    const std::filesystem::path log =
        _folder / (std::filesystem::path(arguments[0]).filename().string() + ".start.log");
    ChildProcess daemon = ChildProcess::Start(arguments, {.outputFile = log}, error);
    const int code = daemon.Wait();
    if (code == 0) return true;
    _failure = fmt::format("{} did not start (exit code {}): {}", arguments[0], code,
                           error.empty() ? platform::testutil::ReadBytes(log) : error);
    return false;
  }

  platform::testutil::TempFolder _folder;
  std::string _skipped;
  std::string _failure;
};

}  // namespace sim::testutil
