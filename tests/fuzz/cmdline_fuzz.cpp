// A libFuzzer target for the command line. The input, split at NUL bytes, is
// the argument vector of main() on an empty simulated desktop, which quits at
// the first sleep. Each run must give exactly what a model of the command
// line says: the usage text and status 0, one of the three messages and
// status 1, or the loop sleeping the interval given.
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "expected.h"
#include "sim.h"

int vantrel_main(int argc, char *argv[]);

using namespace vantrel;

namespace {


int out_fd = -1, err_fd = -1;
long model_interval = 8;  // poll_interval lives on from run to run

std::string drain(int fd)
{
	std::string s;
	off_t n = lseek(fd, 0, SEEK_END);
	s.resize((size_t)n);
	if (n > 0 && pread(fd, &s[0], (size_t)n, 0) != n)
		abort();
	if (ftruncate(fd, 0) != 0)
		abort();
	lseek(fd, 0, SEEK_SET);
	return s;
}

bool digit(char c)
{
	return c >= '0' && c <= '9';
}

// What the command line should do with args: the expected output, error
// text and status, or status -1 when the loop should run.
void model(const std::vector<std::string> &args, std::string *out, std::string *err, int *status)
{
	*out = *err = "";
	for (size_t i = 0; i < args.size(); i++) {
		const std::string &a = args[i];
		if (a.size() != 2 || a[0] != '-') {
			*err = "unexpected argument: " + a + "\n";
			*status = 1;
			return;
		}
		if (a[1] == 'h') {
			*out = std::string(expected_usage) + "\n";
			*status = 0;
			return;
		}
		if (a[1] != 'p') {
			*err = "unrecognized argument: " + a + "\n";
			*status = 1;
			return;
		}
		if (++i >= args.size() || !digit(args[i][0])) {
			*err = expected_p_error;
			*status = 1;
			return;
		}
		long n = 0;
		for (size_t j = 0; j < args[i].size() && digit(args[i][j]); j++)
			n = n * 10 + (args[i][j] - '0') > INT_MAX ? INT_MAX : n * 10 + (args[i][j] - '0');
		model_interval = n;
	}
	*status = -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (out_fd < 0) {
		out_fd = memfd_create("out", 0);
		err_fd = memfd_create("err", 0);
	}
	std::vector<std::string> args;
	std::string cur;
	for (size_t i = 0; i < size; i++) {
		if (data[i])
			cur += (char)data[i];
		else {
			args.push_back(cur);
			cur.clear();
		}
	}
	if (size)
		args.push_back(cur);

	std::vector<char *> argv;
	std::string name = "vantrel";
	argv.push_back(&name[0]);
	std::vector<std::string> copy = args;
	for (std::string &a : copy)
		argv.push_back(&a[0]);
	argv.push_back(nullptr);

	sim_reset();
	fflush(stdout);
	fflush(stderr);
	int saved_out = dup(1), saved_err = dup(2);
	dup2(out_fd, 1);
	dup2(err_fd, 2);
	int status = vantrel_main((int)argv.size() - 1, argv.data());
	fflush(stdout);
	fflush(stderr);
	dup2(saved_out, 1);
	dup2(saved_err, 2);
	close(saved_out);
	close(saved_err);
	std::string out = drain(out_fd), err = drain(err_fd);

	std::string want_out, want_err;
	int want_status;
	model(args, &want_out, &want_err, &want_status);
	if (want_status < 0) {
		// the loop ran: one step, one sleep of the interval, then the quit
		int sleeps = 0;
		for (int i = 0; i < sim_call_count(); i++) {
			const sim_call *c = sim_call_at(i);
			if (c->op == SIM_SLEEP) {
				sleeps++;
				if (c->a[0] != model_interval)
					abort();
			}
		}
		if (status != 0 || !out.empty() || !err.empty() || sleeps != 1)
			abort();
	} else if (status != want_status || out != want_out || err != want_err ||
	           sim_call_count() != 0) {
		abort();
	}
	return 0;
}
