#pragma once

// The system firewall's list of programs allowed to use the network. Linux keeps no such per-program list (its
// firewalls filter ports and addresses, and the program only makes outgoing requests), so registration has
// nothing to add: the answer says so rather than claiming an entry was made.
enum class FirewallException {
    NotNeeded, // the system has no per-program list: nothing was, or had to be, added
};

FirewallException AddFirewallException();
