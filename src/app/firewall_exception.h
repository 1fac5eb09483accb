#pragma once

// Puts the program on the system firewall's list of authorised applications. Linux desktops keep no such
// per-program list (a firewall here filters ports, and the program only makes outgoing requests), so there is
// nothing to do: the program's entry counts as present and enabled.
bool AddFirewallException();
