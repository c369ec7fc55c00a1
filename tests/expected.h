// The texts the command line must print, byte for byte, for the tests.
#ifndef VANTREL_TESTS_EXPECTED_H
#define VANTREL_TESTS_EXPECTED_H

const char expected_usage[] =
	"usage: ./vantrel [options]\n"
	"options:\n"
	"-p <num>  set the polling interval (default 10)\n"
	"-h        print this usage information and exit\n";

const char expected_p_error[] = "-p expects a number (polling interval in msec)\n";

#endif
