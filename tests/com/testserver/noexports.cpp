// A shared library that is not a server: it has none of the server exports.
extern "C" int quorviaTestNotAServer()
{
    return 42;
}
