// The pairing behind the retest status card's singleton of this program, for the tests that put
// capture files where the card looks. Its capture folder does not exist between tests.
#pragma once

class RetestPairing;

RetestPairing& retestStatusPairing();
