#pragma once
// How many threads have started in this process since it began: the loader tells the
// program's TLS callback of each (thread_starts.cpp), whoever starts it, the system included.
int thread_starts();
