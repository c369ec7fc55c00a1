// The shell: the command line and the main loop, run as main() itself on the
// simulated desktop. Each run is forked, so that every case starts with the
// process-wide state the program starts with, and its standard output and
// error are captured as the user would see them.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "expected.h"
#include "sim.h"

// Runs the whole program for a given argument vector and desktop, then checks its exit status, its
// texts and the order of its platform calls. All cases go through run_main(), where the child
// sends its output to temporary files and copies the simulator's log into shared memory, and the
// parent gathers both into a run_result. The command line cases compare texts and sleep intervals,
// while the main loop cases walk the copied log. A run that reaches the loop ends by taking a quit
// message, so the simulated desktop has to supply one.
int vantrel_main(int argc, char *argv[]);

using namespace vantrel;

namespace {


// Lives in memory shared by parent and child, so it holds plain arrays: a vector's heap storage
// would belong to the child alone. Calls beyond SIM_MAX_CALLS are not copied.
struct shared_log {
	int ncalls;
	sim_call calls[SIM_MAX_CALLS];
	RECT rect;
};

struct run_result {
	// Stays -1 when the run could not be set up, a value no exit status can have, so a check of
	// the status fails too.
	int status = -1;
	std::string out, err;
	std::vector<sim_call> calls;
	RECT rect = RECT();  // of the watched window, after main returned
};

// Reads to the end of the file and closes it. The rewind matters because the child shares the file
// offset and leaves it after its last write.
std::string slurp(FILE *f)
{
	std::string s;
	rewind(f);
	char buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof buf, f)) > 0)
		s.append(buf, n);
	fclose(f);
	return s;
}

// Runs main with these arguments after setup() has laid out the desktop.
// setup returns the window whose final rectangle is wanted, or null.
run_result run_main(const std::vector<std::string> &args, std::function<HWND()> setup = nullptr)
{
	run_result r;
	// Files rather than pipes: the child cannot block on a full pipe while the parent waits for it
	// to exit.
	FILE *out = tmpfile(), *err = tmpfile();
	// An anonymous mapping starts zeroed, so a child that dies before filling it leaves a count of
	// 0 and an empty log.
	void *mem = mmap(0, sizeof(shared_log), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
	if (!out || !err || mem == MAP_FAILED) {
		ADD_FAILURE() << "cannot set up a run";
		return r;
	}
	shared_log *log = (shared_log *)mem;
	// Text still buffered at the fork would be duplicated in the child, whose own flush would then
	// write it into the captured output.
	fflush(stdout);
	fflush(stderr);
	pid_t pid = fork();
	if (pid == 0) {
		sim_reset();
		HWND watch = setup ? setup() : 0;
		// Drops whatever the setup logged, so the result holds only calls made by the program.
		sim_clear_log();
		// The arguments are const, while main takes pointers to writable characters. The copies
		// must outlive the call.
		std::vector<std::string> copy = args;
		std::vector<char *> argv;
		argv.push_back((char *)"vantrel");
		for (std::string &a : copy)
			argv.push_back(&a[0]);
		argv.push_back(0);
		dup2(fileno(out), 1);
		dup2(fileno(err), 2);
		int status = vantrel_main((int)argv.size() - 1, argv.data());
		// _exit does not flush stdio, so without these two calls buffered output would be lost.
		// _exit is used because the child must not run the exit handlers it inherited from the
		// test program.
		fflush(stdout);
		fflush(stderr);
		log->ncalls = sim_call_count();
		for (int i = 0; i < sim_call_count() && i < SIM_MAX_CALLS; i++)
			log->calls[i] = *sim_call_at(i);
		log->rect = sim_window_rect(watch);
		_exit(status);
	}
	int ws = 0;
	waitpid(pid, &ws, 0);
	// A child killed by a signal gives 128 plus its number, for example 134 for SIGABRT (6), which
	// cannot be mistaken for the expected 0 or 1.
	r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
	r.out = slurp(out);
	r.err = slurp(err);
	for (int i = 0; i < log->ncalls && i < SIM_MAX_CALLS; i++)
		r.calls.push_back(log->calls[i]);
	r.rect = log->rect;
	munmap(mem, sizeof(shared_log));
	return r;
}

int count(const run_result &r, int op)
{
	int n = 0;
	for (const sim_call &c : r.calls)
		n += c.op == op;
	return n;
}

// ---- the command line ----

const int NO_LOOP = -1;

struct cli_case {
	std::vector<std::string> args;
	std::string out, err;
	int status;
	int interval;  // what every Sleep is given, or NO_LOOP
};

// Must stand before the table, which copies it: objects in one source file are initialised in
// order of definition.
const std::string expects = expected_p_error;

// Arguments are taken from left to right and the first -h or error decides, so "-h -x" prints the
// usage and "foo -h" fails. A later -p replaces an earlier one. Its number needs a leading digit,
// stops at the first other character (12abc gives 12) and is capped at INT_MAX (2147483648 gives
// 2147483647).
const cli_case cli_cases[] = {
	{ {}, "", "", 0, 8 },
	{ { "-h" }, std::string(expected_usage) + "\n", "", 0, NO_LOOP },
	{ { "-h", "foo" }, std::string(expected_usage) + "\n", "", 0, NO_LOOP },
	{ { "-h", "-x", "-p" }, std::string(expected_usage) + "\n", "", 0, NO_LOOP },
	{ { "-p", "15", "-h" }, std::string(expected_usage) + "\n", "", 0, NO_LOOP },
	{ { "foo", "-h" }, "", "unexpected argument: foo\n", 1, NO_LOOP },
	{ { "-p", "15" }, "", "", 0, 15 },
	{ { "-p", "15", "-p", "40" }, "", "", 0, 40 },
	{ { "-p", "12abc" }, "", "", 0, 12 },
	{ { "-p", "007" }, "", "", 0, 7 },
	{ { "-p", "0" }, "", "", 0, 0 },
	{ { "-p", "2147483647" }, "", "", 0, INT_MAX },
	{ { "-p", "2147483648" }, "", "", 0, INT_MAX },
	{ { "-p", "99999999999999999999999999999" }, "", "", 0, INT_MAX },
	{ { "-p", "0000000000000000000000000000025" }, "", "", 0, 25 },
	{ { "-p15" }, "", "unexpected argument: -p15\n", 1, NO_LOOP },
	{ { "-p", "abc" }, "", expects, 1, NO_LOOP },
	{ { "-p", "-5" }, "", expects, 1, NO_LOOP },
	{ { "-p", "" }, "", expects, 1, NO_LOOP },
	{ { "-p", " 5" }, "", expects, 1, NO_LOOP },
	{ { "-p" }, "", expects, 1, NO_LOOP },
	{ { "-p", "15", "-p" }, "", expects, 1, NO_LOOP },
	{ { "-x" }, "", "unrecognized argument: -x\n", 1, NO_LOOP },
	{ { "-P" }, "", "unrecognized argument: -P\n", 1, NO_LOOP },
	{ { "-H" }, "", "unrecognized argument: -H\n", 1, NO_LOOP },
	{ { "--" }, "", "unrecognized argument: --\n", 1, NO_LOOP },
	{ { "foo" }, "", "unexpected argument: foo\n", 1, NO_LOOP },
	{ { "-" }, "", "unexpected argument: -\n", 1, NO_LOOP },
	{ { "" }, "", "unexpected argument: \n", 1, NO_LOOP },
	{ { "-hh" }, "", "unexpected argument: -hh\n", 1, NO_LOOP },
	{ { "--help" }, "", "unexpected argument: --help\n", 1, NO_LOOP },
	{ { "-p", "15", "foo" }, "", "unexpected argument: foo\n", 1, NO_LOOP },
	{ { "%s%n" }, "", "unexpected argument: %s%n\n", 1, NO_LOOP },
	{ { "xh" }, "", "unexpected argument: xh\n", 1, NO_LOOP },
	{ { "ph" }, "", "unexpected argument: ph\n", 1, NO_LOOP },
	{ { "hp" }, "", "unexpected argument: hp\n", 1, NO_LOOP },
	{ { "+h" }, "", "unexpected argument: +h\n", 1, NO_LOOP },
	{ { "-p", "15", "xp" }, "", "unexpected argument: xp\n", 1, NO_LOOP },
};

TEST(CommandLine, EachArgumentVectorGivesItsOutputAndStatus)
{
	for (const cli_case &c : cli_cases) {
		std::string name;
		for (const std::string &a : c.args)
			name += "[" + a + "] ";
		SCOPED_TRACE(name);
		run_result r = run_main(c.args);
		EXPECT_EQ(r.status, c.status);
		EXPECT_EQ(r.out, c.out);
		EXPECT_EQ(r.err, c.err);
		if (c.interval == NO_LOOP) {
			EXPECT_TRUE(r.calls.empty()) << "nothing reaches the platform before the loop";
		} else {
			// Needed besides the loop below, which would pass without checking anything if there
			// were no sleep.
			EXPECT_GE(count(r, SIM_SLEEP), 1);
			for (const sim_call &s : r.calls) {
				if (s.op == SIM_SLEEP) {
					EXPECT_EQ(s.a[0], c.interval);
				}
			}
		}
	}
}

// ---- the main loop ----

TEST(MainLoop, MessagesBeforeAQuitAreHandledFirstAndNoStepRuns)
{
	run_result r = run_main({}, [] {
		sim_post_message(0x400);
		sim_post_message(0x113);
		sim_post_message(WM_QUIT);
		// Queued behind the quit, so it must not appear in the log.
		sim_post_message(0x401);
		return HWND(0);
	});
	EXPECT_EQ(r.status, 0);
	const struct {
		int op;
		intptr_t result;
	} want[] = {
		{ SIM_PEEK_MESSAGE, 0x400 }, { SIM_TRANSLATE_MESSAGE, 0x400 }, { SIM_DISPATCH_MESSAGE, 0x400 },
		{ SIM_PEEK_MESSAGE, 0x113 }, { SIM_TRANSLATE_MESSAGE, 0x113 }, { SIM_DISPATCH_MESSAGE, 0x113 },
		{ SIM_PEEK_MESSAGE, WM_QUIT },
	};
	// Seven calls: three for each of the two messages and the peek that takes the quit. A pointer
	// read would mean that a poll step had run. Being an ASSERT, it also keeps the indexing of
	// want in range.
	ASSERT_EQ(r.calls.size(), sizeof want / sizeof want[0]);
	for (size_t i = 0; i < r.calls.size(); i++) {
		EXPECT_EQ(r.calls[i].op, want[i].op) << i;
		EXPECT_EQ(r.calls[i].result, want[i].result) << i;
	}
	for (const sim_call &c : r.calls)
		if (c.op == SIM_PEEK_MESSAGE) {
			EXPECT_EQ(c.a[0], 0) << "no window filter";
			EXPECT_EQ(c.a[1], 0);
			EXPECT_EQ(c.a[2], 0);
			// Without removal the same message would be found at every peek and the loop would not
			// get past it.
			EXPECT_EQ(c.a[3], (intptr_t)PM_REMOVE);
		}
}

// Walks the log: an empty peek is followed by one poll step and then one
// sleep; a taken message by its translation and dispatch.
TEST(MainLoop, EveryStepIsFollowedByOneSleepAndMessagesComeFirst)
{
	// Static, so that the lambda can use it without capturing it. The first number of an event is
	// the sleep during which it happens.
	static const sim_event script[] = {
		{ 2, SIM_EV_POST, 0x400, 0 },
		{ 2, SIM_EV_POST, 0x401, 0 },
		{ 4, SIM_EV_POST, 0x402, 0 },
	};
	run_result r = run_main({ "-p", "3" }, [] {
		sim_script(script, 3, 3);
		return HWND(0);
	});
	EXPECT_EQ(r.status, 0);

	int steps = 0, sleeps = 0, dispatched = 0;
	size_t i = 0;
	while (i < r.calls.size()) {
		ASSERT_EQ(r.calls[i].op, SIM_PEEK_MESSAGE) << i;
		intptr_t id = r.calls[i].result;
		i++;
		if (id == WM_QUIT)
			break;
		// A peek that finds nothing is logged with a negative result, otherwise with the message
		// id.
		if (id >= 0) {
			ASSERT_LT(i + 1, r.calls.size());
			EXPECT_EQ(r.calls[i].op, SIM_TRANSLATE_MESSAGE);
			EXPECT_EQ(r.calls[i + 1].op, SIM_DISPATCH_MESSAGE);
			EXPECT_EQ(r.calls[i + 1].result, id);
			i += 2;
			dispatched++;
			continue;
		}
		ASSERT_LT(i, r.calls.size());
		EXPECT_EQ(r.calls[i].op, SIM_GET_CURSOR_POS) << "an empty queue is followed by a step";
		steps++;
		// Skips the rest of the step, whose number of calls depends on the desktop, up to its
		// sleep. Another peek before that would mean the sleep was left out.
		while (i < r.calls.size() && r.calls[i].op != SIM_SLEEP) {
			EXPECT_NE(r.calls[i].op, SIM_PEEK_MESSAGE) << "a step ends with a sleep";
			i++;
		}
		ASSERT_LT(i, r.calls.size());
		EXPECT_EQ(r.calls[i].a[0], 3);
		sleeps++;
		i++;
	}
	EXPECT_EQ(i, r.calls.size()) << "nothing after the quit";
	EXPECT_EQ(dispatched, 3);
	// The last event falls in sleep 4 and the quit in sleep 4 + 4 = 8, so eight steps run before
	// the peek that takes it.
	EXPECT_EQ(steps, 8);  // the quit is posted in the fourth sleep past the script
	EXPECT_EQ(sleeps, steps);
}

TEST(MainLoop, RunsAWholeMoveGestureAndEndsOnQuit)
{
	static const sim_event script[] = {
		{ 1, SIM_EV_POINTER, 130, 210 },
		{ 1, SIM_EV_KEY, VK_LMENU, 1 },
		{ 2, SIM_EV_KEY, VK_LBUTTON, 1 },  // the step after this starts the move
		{ 3, SIM_EV_POINTER, 200, 260 },
		{ 4, SIM_EV_POINTER, 250, 300 },
		{ 5, SIM_EV_KEY, VK_LBUTTON, 0 },
		{ 6, SIM_EV_POINTER, 400, 400 },  // ends it without a placement
		{ 7, SIM_EV_POINTER, 10, 10 },
	};
	run_result r = run_main({ "-p", "20" }, [] {
		sim_script(script, 8, 2);
		return sim_add_window(0x10CF0000, 0, RECT{ 100, 200, 500, 400 });
	});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, "");
	// The move starts at 130,210 in the third step. The pointer changes of sleeps 3 and 4 each
	// give one placement; the one in sleep 6 comes after the release and only ends the gesture.
	EXPECT_EQ(count(r, SIM_MOVE_WINDOW), 2);
	// The last placement has the pointer at 250,300 and a grab offset of 30,10, giving 220,290.
	// The start size of 400 x 200 gives the other two edges, 620 and 490.
	EXPECT_EQ(r.rect.left, 220);
	EXPECT_EQ(r.rect.top, 290);
	EXPECT_EQ(r.rect.right, 620);
	EXPECT_EQ(r.rect.bottom, 490);
}

}  // namespace
