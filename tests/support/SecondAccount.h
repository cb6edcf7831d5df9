// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work done by a second account, for real: a forked child of the test (which runs as
// root) takes the account before the work, so that owners, access rights and limits bind
// it as they bind a teacher or a student. Header only, for the tests of the layers
// without the support library too.

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

struct Account {
    uid_t uid = kNobody;
    gid_t gid = kNoGroup;
    std::vector<gid_t> groups;        // its supplementary groups
    rlim_t processes = RLIM_INFINITY; // the processes and threads it may have in all
};

// Runs `work` in a forked child, as `account` where one is given, and gives the child's
// exit code: what `work` returned, 125 when the account could not be taken, or -1 when
// the child did not exit (a crash, an abort).
inline int exitCodeInChild(const std::function<int()> &work, const std::optional<Account> &account = std::nullopt)
{
    const pid_t child = fork();
    if (child == 0) {
        if (account) {
            const rlimit limit{account->processes, account->processes};
            const bool taken = (account->processes == RLIM_INFINITY || setrlimit(RLIMIT_NPROC, &limit) == 0)
                               && setgroups(account->groups.size(), account->groups.data()) == 0
                               && setresgid(account->gid, account->gid, account->gid) == 0
                               && setresuid(account->uid, account->uid, account->uid) == 0;
            if (!taken)
                _exit(125);
        }
        _exit(work());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
