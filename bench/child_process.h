// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running a benchmark's child process (a fresh process per measurement, so that its peak
// memory and its start are its own) and a reference command, timed from outside.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace kalm::bench {

using Clock = std::chrono::steady_clock;

struct Times {
    double wallMs = 0;
    double cpuMs = 0;             // user and system time of the child
    Clock::time_point started{};  // just before the child was created
};

// Runs `args` (argv[0] a path), its standard output captured when `captured` is set; its wall
// and processor times. A child that fails ends the benchmark.
inline Times Spawn(std::vector<std::string> args, std::string* captured) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captured != nullptr) {
        if (pipe(pipeFds) != 0) std::exit(1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    }
    Times times;
    times.started = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    if (captured != nullptr) {
        close(pipeFds[1]);
        char buffer[4096];
        ssize_t got;
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) captured->append(buffer, got);
        close(pipeFds[0]);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    times.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - times.started).count();
    times.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return times;
}

// `LC_ALL=C sort --parallel=1 -o <output> <input>`: the reference a start is measured against.
inline Times SortFile(const std::string& input, const std::string& output) {
    // env sets LC_ALL=C for sort alone and then becomes it.
    return Spawn({"/usr/bin/env", "LC_ALL=C", "sort", "--parallel=1", "-o", output, input},
                 nullptr);
}

}  // namespace kalm::bench
