// web_access over the system's WinHTTP, against the sample server on loopback, whose origin
// ("http://127.0.0.1:PORT") the test script passes in SONGSAVER_TEST_ORIGIN.
