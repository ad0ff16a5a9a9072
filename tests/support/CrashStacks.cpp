#include "tests/support/CrashStacks.h"

#include <QByteArray>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous[NSIG];

// Everything the handler needs is made beforehand: it may only call what is
// safe inside a signal handler.
QByteArray gdbPath;
QByteArray pidText;
const char* gdbArgv[16];

void say(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, strlen(text));
    (void)ignored;
}

// The instruction that raised a fault (null where this processor is not known).
void* faultingInstruction(void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return nullptr;
#endif
}

void onFatalSignal(int signal, siginfo_t* info, void* context)
{
    say("\n*** test process crashed with signal ");
    say(strsignal(signal));
    char name[32] = {};
    prctl(PR_GET_NAME, name);
    say(" in thread \"");
    say(name);
    say("\"\n");
    // A fault (not a signal sent by abort() or kill) names the frame it was
    // raised in on a line of its own: the test run reads from this line
    // whether a crash happened inside the browser engine itself.
    if (info->si_code > 0) {
        if (void* pc = faultingInstruction(context)) {
            say("*** faulting frame: ");
            backtrace_symbols_fd(&pc, 1, STDERR_FILENO);
        }
    }
    say("*** its stack:\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);

    if (!gdbPath.isEmpty()) {
        say("*** every thread, from gdb:\n");
        // The raw system call: fork() would run the process's fork handlers,
        // which may take locks the crashed thread holds.
        const long child = syscall(SYS_fork);
        if (child == 0) {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            execv(gdbPath.constData(), const_cast<char* const*>(gdbArgv));
            _exit(127);
        }
        if (child > 0) {
            int status = 0;
            while (waitpid(pid_t(child), &status, 0) < 0 && errno == EINTR) {
            }
        }
    }

    // Hand the signal to whoever had it before (the sanitizers' report, or
    // the default: the process dies by it and the test runner sees the crash).
    sigaction(signal, &previous[signal], nullptr);
    // A fault returns to the faulting instruction, which meets the previous
    // handler; a signal that was sent is sent again.
    if (info->si_code <= 0)
        raise(signal);
}

} // namespace

void printStacksOnCrash()
{
    gdbPath = QStandardPaths::findExecutable(QStringLiteral("gdb")).toLocal8Bit();
    pidText = QByteArray::number(qint64(getpid()));
    int n = 0;
    for (const char* arg : {"gdb", "--batch", "--nx", "-q", "-iex", "set print thread-events off", "-p"})
        gdbArgv[n++] = arg;
    gdbArgv[n++] = pidText.constData();
    for (const char* arg : {"-ex", "thread apply all bt"})
        gdbArgv[n++] = arg;
    gdbArgv[n] = nullptr;
    // The debugger runs as a child of the crashed process; where the kernel
    // lets only ancestors attach, this lets it.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);

    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, &previous[signal]);
}

} // namespace testsupport
