#include "app/firewall_exception.h"

bool AddFirewallException()
{
    return true;
}
