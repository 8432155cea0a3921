#include "Closca/Benvinguda.h"

#include "Client/QuorvelAPI.h"

QCoro::Task<bool> benvingudaPendent(QuorvelAPI &api)
{
    try {
        const EstatBenvinguda e = co_await api.estatBenvinguda();
        co_return !e.vista && e.posicions == 0;
    } catch (...) {
        co_return false;
    }
}
