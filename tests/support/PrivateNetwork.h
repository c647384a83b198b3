#pragma once

namespace quorbel::test
{

// For a test that needs fixed ports, which another program on the machine may hold: runs the
// current test again in a child process with network and IPC namespaces of its own (only
// loopback, up), as root. Returns true in that child, where the test goes on; in the calling
// process, fails the test with the child's output unless the child ran it and it passed, and
// returns false:
//     if (!quorbel::test::InPrivateNetwork())
//         return;
bool InPrivateNetwork();

}
