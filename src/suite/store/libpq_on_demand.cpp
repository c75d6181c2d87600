// libpq is loaded the first time a server store is named, not when the program starts: it brings a score of
// libraries (TLS, Kerberos, LDAP) whose mapping and binding would cost every command a few milliseconds,
// also the many that only ever use a store file. The program is not linked with libpq; it defines the
// members of libpq that the server engine calls, and each hands the call to libpq's own, found in the
// loaded library on its first use. They stay hidden, so that libpq's calls among its own members never
// come back here. A machine without libpq loses only the server stores, with a message that says why.
#include "platform/os/on_demand_library.h"
#include "suite/store/store_error.h"

#pragma GCC visibility push(hidden)
#include <libpq-fe.h>
#pragma GCC visibility pop

namespace torvane::suite {
namespace {

OnDemandLibrary& Libpq() {
    static OnDemandLibrary library("libpq.so.5");
    return library;
}

template <class Function>
Function* Resolved(const char* name) {
    try {
        return Libpq().Function<Function>(name);
    } catch (const LibraryUnavailable& failure) {
        throw StoreError(StoreFault::kNoServerClient, {failure.what()});
    }
}

}  // namespace
}  // namespace torvane::suite

// libpq's own member of that name, resolved once.
#define TORVANE_LIBPQ(name) static auto* const real = torvane::suite::Resolved<decltype(name)>(#name)

extern "C" {

PQconninfoOption* PQconninfoParse(const char* conninfo, char** errmsg) {
    TORVANE_LIBPQ(PQconninfoParse);
    return real(conninfo, errmsg);
}
void PQconninfoFree(PQconninfoOption* connOptions) {
    TORVANE_LIBPQ(PQconninfoFree);
    real(connOptions);
}
void PQfreemem(void* ptr) {
    TORVANE_LIBPQ(PQfreemem);
    real(ptr);
}
char* PQencryptPasswordConn(PGconn* conn, const char* passwd, const char* user, const char* algorithm) {
    TORVANE_LIBPQ(PQencryptPasswordConn);
    return real(conn, passwd, user, algorithm);
}
char* PQescapeIdentifier(PGconn* conn, const char* str, size_t len) {
    TORVANE_LIBPQ(PQescapeIdentifier);
    return real(conn, str, len);
}
char* PQescapeLiteral(PGconn* conn, const char* str, size_t len) {
    TORVANE_LIBPQ(PQescapeLiteral);
    return real(conn, str, len);
}
PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values, int expand_dbname) {
    TORVANE_LIBPQ(PQconnectdbParams);
    return real(keywords, values, expand_dbname);
}
void PQfinish(PGconn* conn) {
    TORVANE_LIBPQ(PQfinish);
    real(conn);
}
int PQconnectionNeedsPassword(const PGconn* conn) {
    TORVANE_LIBPQ(PQconnectionNeedsPassword);
    return real(conn);
}
ConnStatusType PQstatus(const PGconn* conn) {
    TORVANE_LIBPQ(PQstatus);
    return real(conn);
}
PGTransactionStatusType PQtransactionStatus(const PGconn* conn) {
    TORVANE_LIBPQ(PQtransactionStatus);
    return real(conn);
}
const char* PQparameterStatus(const PGconn* conn, const char* paramName) {
    TORVANE_LIBPQ(PQparameterStatus);
    return real(conn, paramName);
}
int PQbackendPID(const PGconn* conn) {
    TORVANE_LIBPQ(PQbackendPID);
    return real(conn);
}
char* PQerrorMessage(const PGconn* conn) {
    TORVANE_LIBPQ(PQerrorMessage);
    return real(conn);
}
PGresult* PQexec(PGconn* conn, const char* query) {
    TORVANE_LIBPQ(PQexec);
    return real(conn, query);
}
PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat) {
    TORVANE_LIBPQ(PQexecParams);
    return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}
PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
    TORVANE_LIBPQ(PQprepare);
    return real(conn, stmtName, query, nParams, paramTypes);
}
PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                         const int* paramLengths, const int* paramFormats, int resultFormat) {
    TORVANE_LIBPQ(PQexecPrepared);
    return real(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}
int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat) {
    TORVANE_LIBPQ(PQsendQueryPrepared);
    return real(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}
int PQsendQuery(PGconn* conn, const char* query) {
    TORVANE_LIBPQ(PQsendQuery);
    return real(conn, query);
}
int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats, int resultFormat) {
    TORVANE_LIBPQ(PQsendQueryParams);
    return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}
int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
    TORVANE_LIBPQ(PQsendPrepare);
    return real(conn, stmtName, query, nParams, paramTypes);
}
int PQsetnonblocking(PGconn* conn, int arg) {
    TORVANE_LIBPQ(PQsetnonblocking);
    return real(conn, arg);
}
int PQflush(PGconn* conn) {
    TORVANE_LIBPQ(PQflush);
    return real(conn);
}
int PQsocket(const PGconn* conn) {
    TORVANE_LIBPQ(PQsocket);
    return real(conn);
}
int PQconsumeInput(PGconn* conn) {
    TORVANE_LIBPQ(PQconsumeInput);
    return real(conn);
}
int PQisBusy(PGconn* conn) {
    TORVANE_LIBPQ(PQisBusy);
    return real(conn);
}
int PQenterPipelineMode(PGconn* conn) {
    TORVANE_LIBPQ(PQenterPipelineMode);
    return real(conn);
}
int PQexitPipelineMode(PGconn* conn) {
    TORVANE_LIBPQ(PQexitPipelineMode);
    return real(conn);
}
int PQpipelineSync(PGconn* conn) {
    TORVANE_LIBPQ(PQpipelineSync);
    return real(conn);
}
PGresult* PQgetResult(PGconn* conn) {
    TORVANE_LIBPQ(PQgetResult);
    return real(conn);
}
ExecStatusType PQresultStatus(const PGresult* res) {
    TORVANE_LIBPQ(PQresultStatus);
    return real(res);
}
char* PQresultErrorField(const PGresult* res, int fieldcode) {
    TORVANE_LIBPQ(PQresultErrorField);
    return real(res, fieldcode);
}
char* PQcmdTuples(PGresult* res) {
    TORVANE_LIBPQ(PQcmdTuples);
    return real(res);
}
int PQntuples(const PGresult* res) {
    TORVANE_LIBPQ(PQntuples);
    return real(res);
}
Oid PQftype(const PGresult* res, int field_num) {
    TORVANE_LIBPQ(PQftype);
    return real(res, field_num);
}
char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
    TORVANE_LIBPQ(PQgetvalue);
    return real(res, tup_num, field_num);
}
int PQgetlength(const PGresult* res, int tup_num, int field_num) {
    TORVANE_LIBPQ(PQgetlength);
    return real(res, tup_num, field_num);
}
int PQgetisnull(const PGresult* res, int tup_num, int field_num) {
    TORVANE_LIBPQ(PQgetisnull);
    return real(res, tup_num, field_num);
}
void PQclear(PGresult* res) {
    TORVANE_LIBPQ(PQclear);
    real(res);
}

}  // extern "C"
