#pragma once

// A company's earnings history, for the security sheet's earnings block.
// A call of the one backend client, kept beside it rather than in it so
// that the client's header stays as every screen includes it.

#include "Client/QuorvelAPI.h"
#include "Pantalles/Resultats.h"

#include <QCoroTask>

// GET api/resultats-valor with `t` = the ticker, sent unchanged; never
// cached. A body that does not decode is APIError::badResponse.
QCoro::Task<ResultatsValor> carregaResultatsValor(QuorvelAPI &api, QString t);
