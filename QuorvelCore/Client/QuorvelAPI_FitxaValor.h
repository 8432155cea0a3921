#pragma once

// The security sheet's own calls, kept beside the one backend client so
// that its header stays as every screen includes it.

#include "Client/QuorvelAPI.h"
#include "Pantalles/PantallaValor.h"

#include <QByteArray>
#include <QCoroTask>

#include <optional>

// GET valor.ics (outside api/) with `t`: the security's calendar file, the
// body unchanged. Status and transport failures as every GET.
QCoro::Task<QByteArray> calendariValor(QuorvelAPI &api, QString t);

// GET api/comparables with `t`: the peers, or none when the backend has
// none or sends a "c" that does not decode; a body that is not an object
// is APIError::badResponse. Never cached.
QCoro::Task<std::optional<Comparables>> carregaComparables(QuorvelAPI &api, QString t);
