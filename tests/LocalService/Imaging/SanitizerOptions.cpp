// OpenCV's threads load their allocator's libraries only once they start, and the address sanitizer that GCC 12 brings
// then keeps a broken record of the main thread's dynamic TLS, on which the leak check at exit can crash, depending on
// how the program happens to be laid out. The leak check stays; only that record is not kept.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
