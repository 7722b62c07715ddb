#pragma once
// The library's one retry count (1 to 10, 2 at load): the attempts of
// configuration downloads, HTTP commands, device commands and the address
// requests of send sessions.
int SvrlinkRetryCount();
// Values outside 1..10 are refused (false).
bool SvrlinkSetRetryCount(int count);
