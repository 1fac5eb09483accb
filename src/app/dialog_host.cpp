/*
 * Defines the interface's virtual destructor, so derived hosts are destroyed properly.
 */
#include "app/dialog_host.h"

CDialogHost::~CDialogHost() = default;
