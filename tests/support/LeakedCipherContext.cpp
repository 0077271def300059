// Leaks one OpenSSL cipher context, as project code that forgot to free it would: the
// sanitized run's leak check must report it, so no suppression may name the library that
// such objects are allocated in.
#include <openssl/evp.h>

namespace
{

EVP_CIPHER_CTX* volatile g_context = nullptr;

} // namespace

int main()
{
	g_context = EVP_CIPHER_CTX_new();
	const bool made = g_context != nullptr;
	g_context = nullptr;
	return made ? 0 : 1;
}
