// Runs a program as a child process and collects what it printed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quenvar::testing {

struct ChildResult {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string out, err;
};

inline std::string read_whole_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A program started as a child process, its output going to files until it ends.
class RunningChild {
public:
    // Runs `program` with `args`, feeding it `input` on standard input; with a
    // data limit, the child's heap may not grow beyond that many bytes.
    RunningChild(const std::string& program, const std::vector<std::string>& args,
                 const std::string& input = "", rlim_t data_limit = 0) {
        in_ = mkstemp(in_path_);
        out_ = mkstemp(out_path_);
        err_ = mkstemp(err_path_);
        if (write(in_, input.data(), input.size()) != static_cast<ssize_t>(input.size())) return;
        lseek(in_, 0, SEEK_SET);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in_, 0);
            dup2(out_, 1);
            dup2(err_, 2);
            if (data_limit > 0) {
                const rlimit limit{data_limit, data_limit};
                setrlimit(RLIMIT_DATA, &limit);
            }
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~RunningChild() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            wait();
        }
        for (const int fd : {in_, out_, err_}) close(fd);
        for (const char* path : {in_path_, out_path_, err_path_}) unlink(path);
    }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    void signal(int number) { kill(pid_, number); }
    // Waits for the child to end and collects what it printed.
    ChildResult wait() {
        ChildResult result;
        if (pid_ <= 0) return result;
        int wait_status = 0;
        waitpid(pid_, &wait_status, 0);
        waited_ = true;
        result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
        result.out = read_whole_file(out_path_);
        result.err = read_whole_file(err_path_);
        return result;
    }

private:
    char in_path_[21] = "/tmp/child-in-XXXXXX", out_path_[22] = "/tmp/child-out-XXXXXX",
         err_path_[22] = "/tmp/child-err-XXXXXX";
    int in_ = -1, out_ = -1, err_ = -1;
    pid_t pid_ = -1;
    bool waited_ = false;
};

inline ChildResult run_child(const std::string& program, const std::vector<std::string>& args,
                             const std::string& input = "", rlim_t data_limit = 0) {
    return RunningChild(program, args, input, data_limit).wait();
}

}  // namespace quenvar::testing
