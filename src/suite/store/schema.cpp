#include "suite/store/schema.h"

#include <fmt/format.h>

#include "suite/store/database.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

// Migration n takes a store from version n - 1 to n, in the words of each engine. Add new ones at the end;
// never change one that shipped. The server's text also guards every table that carries a company number
// with row-level security (torvane_guard), so that a session's statements reach its company's rows only.
struct Migration {
    const char* sqlite;
    const char* postgresql;
};

constexpr Migration kMigrations[] = {
    // 1: the first schema.
    {R"sql(
    CREATE TABLE settings(
        FKey TEXT PRIMARY KEY COLLATE NOCASE,
        FValue TEXT NOT NULL);
    CREATE TABLE companies(
        FNumber TEXT PRIMARY KEY,
        FName TEXT NOT NULL,
        FParentNum TEXT REFERENCES companies(FNumber));
    CREATE TABLE users(
        FUserID INTEGER PRIMARY KEY,
        FName TEXT NOT NULL UNIQUE COLLATE NOCASE,
        FPasswordHash TEXT NOT NULL,
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber));
    CREATE TABLE user_rights(
        FUserID INTEGER NOT NULL REFERENCES users(FUserID) ON DELETE CASCADE,
        FRightCode INTEGER NOT NULL,
        PRIMARY KEY(FUserID, FRightCode)) WITHOUT ROWID;
    CREATE TABLE sessions(
        FTokenHash BLOB PRIMARY KEY,
        FUserID INTEGER NOT NULL REFERENCES users(FUserID) ON DELETE CASCADE,
        FLanguage TEXT NOT NULL,
        FCreated INTEGER NOT NULL,
        FExpires INTEGER NOT NULL) WITHOUT ROWID;
    CREATE TABLE currencies(
        FCurrencyID INTEGER PRIMARY KEY,
        FNumber TEXT NOT NULL UNIQUE,
        FName TEXT NOT NULL);
    CREATE TABLE templates(
        FRptGroupID INTEGER PRIMARY KEY AUTOINCREMENT,
        FRptGroupNum TEXT NOT NULL UNIQUE COLLATE NOCASE,
        FRptGroupName TEXT NOT NULL,
        FCycleID INTEGER NOT NULL,
        FBaseRptStyle INTEGER NOT NULL DEFAULT 0,
        FIsModule INTEGER NOT NULL DEFAULT 0,
        FUptDate TEXT NOT NULL);
    CREATE TABLE template_content(
        FRptGroupID INTEGER PRIMARY KEY REFERENCES templates(FRptGroupID) ON DELETE CASCADE,
        FRptType INTEGER NOT NULL,
        FRptContent BLOB NOT NULL);
    CREATE TABLE deleted_templates(
        FRptGroupID INTEGER PRIMARY KEY,
        FRptGroupNum TEXT NOT NULL COLLATE NOCASE,
        FRptGroupName TEXT NOT NULL,
        FCycleID INTEGER NOT NULL,
        FBaseRptStyle INTEGER NOT NULL,
        FDeleted TEXT NOT NULL);
    CREATE TABLE report_data(
        FRptID INTEGER PRIMARY KEY,
        FRptGroupID INTEGER NOT NULL,
        FRptType INTEGER NOT NULL,
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FCurrencyID INTEGER NOT NULL REFERENCES currencies(FCurrencyID),
        FYear INTEGER NOT NULL,
        FPeriod INTEGER NOT NULL,
        FDay TEXT NOT NULL,
        FIsChecked INTEGER NOT NULL DEFAULT 0,
        FSaved TEXT NOT NULL,
        FRptContent BLOB NOT NULL);
    CREATE UNIQUE INDEX report_data_key
        ON report_data(FRptGroupID, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay);
    CREATE INDEX report_data_period ON report_data(FCompanyNum, FCurrencyID, FYear, FPeriod);
    CREATE TABLE profile(
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FKey TEXT NOT NULL COLLATE NOCASE,
        FValue TEXT NOT NULL,
        PRIMARY KEY(FCompanyNum, FKey)) WITHOUT ROWID;
    CREATE TABLE item_data(
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FItemNum TEXT NOT NULL,
        FCurrencyNum TEXT NOT NULL,
        FDataClass INTEGER NOT NULL,
        FYear INTEGER NOT NULL,
        FPeriod INTEGER NOT NULL,
        FDay TEXT NOT NULL,
        FYearBeginAmount REAL,
        FYearBeginAccuAmount REAL,
        FAmount REAL,
        FAccuAmount REAL,
        PRIMARY KEY(FCompanyNum, FItemNum, FCurrencyNum, FDataClass, FYear, FPeriod, FDay)) WITHOUT ROWID;
    CREATE TABLE relations(
        FRelationID INTEGER PRIMARY KEY,
        FNumber TEXT NOT NULL UNIQUE,
        FName TEXT NOT NULL,
        FLeftRptNum TEXT NOT NULL COLLATE NOCASE,
        FLeftSheet TEXT NOT NULL,
        FLeftCell TEXT NOT NULL,
        FOperator TEXT NOT NULL CHECK (FOperator IN ('=', '<>', '<', '>', '<=', '>=')),
        FRightRptNum TEXT NOT NULL COLLATE NOCASE,
        FRightSheet TEXT NOT NULL,
        FRightCell TEXT NOT NULL,
        FTolerance REAL NOT NULL DEFAULT 0);
    )sql",
     R"sql(
    CREATE TABLE torvane_schema(FVersion integer NOT NULL);
    INSERT INTO torvane_schema VALUES(0);
    -- SQLite's NOCASE: equal without regard to letter case.
    CREATE COLLATION torvane_nocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false);
    CREATE TABLE settings(
        FKey text COLLATE torvane_nocase PRIMARY KEY,
        FValue text COLLATE "C" NOT NULL);
    CREATE TABLE companies(
        FNumber text COLLATE "C" PRIMARY KEY,
        FName text COLLATE "C" NOT NULL,
        FParentNum text COLLATE "C" REFERENCES companies(FNumber));
    CREATE TABLE users(
        FUserID bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
        FName text COLLATE torvane_nocase NOT NULL UNIQUE,
        FPasswordHash text COLLATE "C" NOT NULL,
        FCompanyNum text COLLATE "C" NOT NULL REFERENCES companies(FNumber));
    CREATE TABLE user_rights(
        FUserID bigint NOT NULL REFERENCES users(FUserID) ON DELETE CASCADE,
        FRightCode bigint NOT NULL,
        PRIMARY KEY(FUserID, FRightCode));
    CREATE TABLE sessions(
        FTokenHash bytea PRIMARY KEY,
        FUserID bigint NOT NULL REFERENCES users(FUserID) ON DELETE CASCADE,
        FLanguage text COLLATE "C" NOT NULL,
        FCreated bigint NOT NULL,
        FExpires bigint NOT NULL);
    CREATE TABLE currencies(
        FCurrencyID bigint PRIMARY KEY,
        FNumber text COLLATE "C" NOT NULL UNIQUE,
        FName text COLLATE "C" NOT NULL);
    CREATE TABLE templates(
        FRptGroupID bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
        FRptGroupNum text COLLATE torvane_nocase NOT NULL UNIQUE,
        FRptGroupName text COLLATE "C" NOT NULL,
        FCycleID bigint NOT NULL,
        FBaseRptStyle bigint NOT NULL DEFAULT 0,
        FIsModule bigint NOT NULL DEFAULT 0,
        FUptDate text COLLATE "C" NOT NULL);
    CREATE TABLE template_content(
        FRptGroupID bigint PRIMARY KEY REFERENCES templates(FRptGroupID) ON DELETE CASCADE,
        FRptType bigint NOT NULL,
        FRptContent bytea NOT NULL);
    CREATE TABLE deleted_templates(
        FRptGroupID bigint PRIMARY KEY,
        FRptGroupNum text COLLATE torvane_nocase NOT NULL,
        FRptGroupName text COLLATE "C" NOT NULL,
        FCycleID bigint NOT NULL,
        FBaseRptStyle bigint NOT NULL,
        FDeleted text COLLATE "C" NOT NULL);
    CREATE TABLE report_data(
        FRptID bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
        FRptGroupID bigint NOT NULL,
        FRptType bigint NOT NULL,
        FCompanyNum text COLLATE "C" NOT NULL REFERENCES companies(FNumber),
        FCurrencyID bigint NOT NULL REFERENCES currencies(FCurrencyID),
        FYear bigint NOT NULL,
        FPeriod bigint NOT NULL,
        FDay text COLLATE "C" NOT NULL,
        FIsChecked bigint NOT NULL DEFAULT 0,
        FSaved text COLLATE "C" NOT NULL,
        FRptContent bytea NOT NULL);
    CREATE UNIQUE INDEX report_data_key
        ON report_data(FRptGroupID, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay);
    CREATE INDEX report_data_period ON report_data(FCompanyNum, FCurrencyID, FYear, FPeriod);
    CREATE TABLE profile(
        FCompanyNum text COLLATE "C" NOT NULL REFERENCES companies(FNumber),
        FKey text COLLATE torvane_nocase NOT NULL,
        FValue text COLLATE "C" NOT NULL,
        PRIMARY KEY(FCompanyNum, FKey));
    CREATE TABLE item_data(
        FCompanyNum text COLLATE "C" NOT NULL REFERENCES companies(FNumber),
        FItemNum text COLLATE "C" NOT NULL,
        FCurrencyNum text COLLATE "C" NOT NULL,
        FDataClass bigint NOT NULL,
        FYear bigint NOT NULL,
        FPeriod bigint NOT NULL,
        FDay text COLLATE "C" NOT NULL,
        FYearBeginAmount double precision,
        FYearBeginAccuAmount double precision,
        FAmount double precision,
        FAccuAmount double precision,
        PRIMARY KEY(FCompanyNum, FItemNum, FCurrencyNum, FDataClass, FYear, FPeriod, FDay));
    CREATE TABLE relations(
        FRelationID bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
        FNumber text COLLATE "C" NOT NULL UNIQUE,
        FName text COLLATE "C" NOT NULL,
        FLeftRptNum text COLLATE torvane_nocase NOT NULL,
        FLeftSheet text COLLATE "C" NOT NULL,
        FLeftCell text COLLATE "C" NOT NULL,
        FOperator text COLLATE "C" NOT NULL CHECK (FOperator IN ('=', '<>', '<', '>', '<=', '>=')),
        FRightRptNum text COLLATE torvane_nocase NOT NULL,
        FRightSheet text COLLATE "C" NOT NULL,
        FRightCell text COLLATE "C" NOT NULL,
        FTolerance double precision NOT NULL DEFAULT 0);

    -- The scope that the connection set (torvane.scope is 'suite' or 'company', torvane.company the number).
    CREATE FUNCTION torvane_whole_suite() RETURNS boolean LANGUAGE sql STABLE
        AS $$ SELECT coalesce(current_setting('torvane.scope', true), '') = 'suite' $$;
    CREATE FUNCTION torvane_company() RETURNS text LANGUAGE sql STABLE
        AS $$ SELECT CASE WHEN current_setting('torvane.scope', true) = 'company'
                          THEN current_setting('torvane.company', true) END $$;
    -- The session's company and every company below it. The body names the schema of the store, so that the
    -- policies read the same whatever a program's search path (pg_dump empties it).
    DO $do$ BEGIN EXECUTE format($f$
    CREATE FUNCTION torvane_readable_companies() RETURNS text[] LANGUAGE sql STABLE AS $$
        WITH RECURSIVE below(FNumber) AS (
            SELECT FNumber FROM %1$I.companies WHERE FNumber = %1$I.torvane_company()
            UNION SELECT c.FNumber FROM %1$I.companies c JOIN below b ON c.FParentNum = b.FNumber)
        SELECT coalesce(array_agg(FNumber), '{}') FROM below $$ $f$, current_schema()); END $do$;
    -- Guards a table by the company number in one of its columns: a session reads the rows of its company
    -- and of the companies below it and changes those of its own; administration reaches every row. FORCE
    -- holds the owner of the tables to the policies too.
    CREATE FUNCTION torvane_guard(tab regclass, col text) RETURNS void LANGUAGE plpgsql AS $$
    BEGIN
        EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', tab);
        EXECUTE format('ALTER TABLE %s FORCE ROW LEVEL SECURITY', tab);
        EXECUTE format('CREATE POLICY company_reads ON %s FOR SELECT USING '
                       '(torvane_whole_suite() OR %I = ANY ((SELECT torvane_readable_companies())::text[]))', tab, lower(col));
        EXECUTE format('CREATE POLICY company_writes ON %s USING (torvane_whole_suite() OR %I = torvane_company()) '
                       'WITH CHECK (torvane_whole_suite() OR %I = torvane_company())', tab, lower(col), lower(col));
    END $$;
    -- Guards a table of a user's own (sessions, rights): a session reads the rows of the users it may see;
    -- only administration, logging in and logging out change them.
    CREATE FUNCTION torvane_guard_by_user(tab regclass) RETURNS void LANGUAGE plpgsql AS $$
    BEGIN
        EXECUTE format('ALTER TABLE %s ENABLE ROW LEVEL SECURITY', tab);
        EXECUTE format('ALTER TABLE %s FORCE ROW LEVEL SECURITY', tab);
        EXECUTE format('CREATE POLICY user_reads ON %s FOR SELECT USING (torvane_whole_suite() OR '
                       'EXISTS (SELECT 1 FROM users u WHERE u.FUserID = %s.FUserID))', tab, tab);
        EXECUTE format('CREATE POLICY suite_writes ON %s USING (torvane_whole_suite()) '
                       'WITH CHECK (torvane_whole_suite())', tab);
    END $$;
    SELECT torvane_guard('users', 'FCompanyNum');
    SELECT torvane_guard('report_data', 'FCompanyNum');
    SELECT torvane_guard('profile', 'FCompanyNum');
    SELECT torvane_guard('item_data', 'FCompanyNum');
    SELECT torvane_guard_by_user('sessions');
    SELECT torvane_guard_by_user('user_rights');
    -- The companies themselves: every session sees the chart of the group; administration changes it.
    ALTER TABLE companies ENABLE ROW LEVEL SECURITY;
    ALTER TABLE companies FORCE ROW LEVEL SECURITY;
    CREATE POLICY chart_reads ON companies FOR SELECT USING (true);
    CREATE POLICY chart_writes ON companies USING (torvane_whole_suite()) WITH CHECK (torvane_whole_suite());
    )sql"},
    // 2: the language a user logs in with when the login names none; empty for the suite's default.
    {R"sql(
    ALTER TABLE users ADD COLUMN FLanguage TEXT NOT NULL DEFAULT '';
    )sql",
     R"sql(
    ALTER TABLE users ADD COLUMN FLanguage text COLLATE "C" NOT NULL DEFAULT '';
    )sql"},
    // 3: every company its own catalogue. A template number keeps one id in the store (templates), so that
    // report data, workbooks and packages name the same template in every company; its definition and content
    // are each company's own, and so is its deletion. Templates and deletions from before belong to every
    // company's catalogue, as they were visible to every company.
    {R"sql(
    CREATE TABLE catalogue(
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FRptGroupID INTEGER NOT NULL REFERENCES templates(FRptGroupID),
        FRptGroupNum TEXT NOT NULL COLLATE NOCASE,
        FRptGroupName TEXT NOT NULL,
        FCycleID INTEGER NOT NULL,
        FBaseRptStyle INTEGER NOT NULL DEFAULT 0,
        FIsModule INTEGER NOT NULL DEFAULT 0,
        FUptDate TEXT NOT NULL,
        FRptType INTEGER NOT NULL DEFAULT 1,
        FRptContent BLOB,
        PRIMARY KEY(FCompanyNum, FRptGroupID));
    CREATE UNIQUE INDEX catalogue_number ON catalogue(FCompanyNum, FRptGroupNum);
    -- The company scope walks down from a company to those below it.
    CREATE INDEX companies_parent ON companies(FParentNum);
    INSERT INTO catalogue(FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FIsModule,
                          FUptDate, FRptType, FRptContent)
        SELECT c.FNumber, t.FRptGroupID, t.FRptGroupNum, t.FRptGroupName, t.FCycleID, t.FBaseRptStyle, t.FIsModule,
               t.FUptDate, coalesce(k.FRptType, 1), k.FRptContent
        FROM companies c CROSS JOIN templates t LEFT JOIN template_content k ON k.FRptGroupID = t.FRptGroupID;
    DROP TABLE template_content;
    ALTER TABLE templates DROP COLUMN FRptGroupName;
    ALTER TABLE templates DROP COLUMN FCycleID;
    ALTER TABLE templates DROP COLUMN FBaseRptStyle;
    ALTER TABLE templates DROP COLUMN FIsModule;
    ALTER TABLE templates DROP COLUMN FUptDate;

    ALTER TABLE deleted_templates RENAME TO deleted_templates_shared;
    CREATE TABLE deleted_templates(
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FRptGroupID INTEGER NOT NULL,
        FRptGroupNum TEXT NOT NULL COLLATE NOCASE,
        FRptGroupName TEXT NOT NULL,
        FCycleID INTEGER NOT NULL,
        FBaseRptStyle INTEGER NOT NULL,
        FDeleted TEXT NOT NULL,
        PRIMARY KEY(FCompanyNum, FRptGroupID));
    INSERT INTO deleted_templates(FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle,
                                  FDeleted)
        SELECT c.FNumber, d.FRptGroupID, d.FRptGroupNum, d.FRptGroupName, d.FCycleID, d.FBaseRptStyle, d.FDeleted
        FROM companies c CROSS JOIN deleted_templates_shared d;
    DROP TABLE deleted_templates_shared;

    -- The public keys of each company: its own key pairs (their secret halves live in the key file beside the
    -- store, never here) and the partner keys that an administrator pinned. FCurrent marks the pair in use;
    -- own pairs that a rotation retired stay, so that packages sealed to them can still be opened.
    CREATE TABLE company_keys(
        FKeyID TEXT NOT NULL,
        FOrigin TEXT NOT NULL CHECK (FOrigin IN ('own', 'pinned')),
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FSignKey TEXT NOT NULL,
        FBoxKey TEXT NOT NULL,
        FCurrent INTEGER NOT NULL,
        FCreated TEXT NOT NULL,
        PRIMARY KEY(FKeyID, FOrigin));
    CREATE INDEX company_keys_company ON company_keys(FCompanyNum, FOrigin, FCurrent);

    -- Every exchange package that was imported, by the digest of its file, so that one taken twice is known.
    CREATE TABLE received_packages(
        FDigest TEXT PRIMARY KEY,
        FKind TEXT NOT NULL,
        FSender TEXT NOT NULL,
        FReceiver TEXT NOT NULL,
        FFile TEXT NOT NULL,
        FReceived TEXT NOT NULL);
    )sql",
     R"sql(
    CREATE TABLE catalogue(
        FCompanyNum text COLLATE "C" NOT NULL REFERENCES companies(FNumber),
        FRptGroupID bigint NOT NULL REFERENCES templates(FRptGroupID),
        FRptGroupNum text COLLATE torvane_nocase NOT NULL,
        FRptGroupName text COLLATE "C" NOT NULL,
        FCycleID bigint NOT NULL,
        FBaseRptStyle bigint NOT NULL DEFAULT 0,
        FIsModule bigint NOT NULL DEFAULT 0,
        FUptDate text COLLATE "C" NOT NULL,
        FRptType bigint NOT NULL DEFAULT 1,
        FRptContent bytea,
        PRIMARY KEY(FCompanyNum, FRptGroupID));
    CREATE UNIQUE INDEX catalogue_number ON catalogue(FCompanyNum, FRptGroupNum);
    INSERT INTO catalogue(FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FIsModule,
                          FUptDate, FRptType, FRptContent)
        SELECT c.FNumber, t.FRptGroupID, t.FRptGroupNum, t.FRptGroupName, t.FCycleID, t.FBaseRptStyle, t.FIsModule,
               t.FUptDate, coalesce(k.FRptType, 1), k.FRptContent
        FROM companies c CROSS JOIN templates t LEFT JOIN template_content k ON k.FRptGroupID = t.FRptGroupID;
    DROP TABLE template_content;
    ALTER TABLE templates DROP COLUMN FRptGroupName, DROP COLUMN FCycleID, DROP COLUMN FBaseRptStyle,
        DROP COLUMN FIsModule, DROP COLUMN FUptDate;

    ALTER TABLE deleted_templates RENAME TO deleted_templates_shared;
    CREATE TABLE deleted_templates(
        FCompanyNum text COLLATE "C" NOT NULL REFERENCES companies(FNumber),
        FRptGroupID bigint NOT NULL,
        FRptGroupNum text COLLATE torvane_nocase NOT NULL,
        FRptGroupName text COLLATE "C" NOT NULL,
        FCycleID bigint NOT NULL,
        FBaseRptStyle bigint NOT NULL,
        FDeleted text COLLATE "C" NOT NULL,
        PRIMARY KEY(FCompanyNum, FRptGroupID));
    INSERT INTO deleted_templates(FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle,
                                  FDeleted)
        SELECT c.FNumber, d.FRptGroupID, d.FRptGroupNum, d.FRptGroupName, d.FCycleID, d.FBaseRptStyle, d.FDeleted
        FROM companies c CROSS JOIN deleted_templates_shared d;
    DROP TABLE deleted_templates_shared;

    CREATE TABLE company_keys(
        FKeyID text COLLATE "C" NOT NULL,
        FOrigin text COLLATE "C" NOT NULL CHECK (FOrigin IN ('own', 'pinned')),
        FCompanyNum text COLLATE "C" NOT NULL REFERENCES companies(FNumber),
        FSignKey text COLLATE "C" NOT NULL,
        FBoxKey text COLLATE "C" NOT NULL,
        FCurrent bigint NOT NULL,
        FCreated text COLLATE "C" NOT NULL,
        PRIMARY KEY(FKeyID, FOrigin));
    CREATE INDEX company_keys_company ON company_keys(FCompanyNum, FOrigin, FCurrent);

    CREATE TABLE received_packages(
        FDigest text COLLATE "C" PRIMARY KEY,
        FKind text COLLATE "C" NOT NULL,
        FSender text COLLATE "C" NOT NULL,
        FReceiver text COLLATE "C" NOT NULL,
        FFile text COLLATE "C" NOT NULL,
        FReceived text COLLATE "C" NOT NULL);

    -- Each company's catalogue and deletions are its own; a package was received by its receiver. The public
    -- keys are for every session to read, as the chart of companies is, and for administration to change.
    SELECT torvane_guard('catalogue', 'FCompanyNum');
    SELECT torvane_guard('deleted_templates', 'FCompanyNum');
    SELECT torvane_guard('received_packages', 'FReceiver');
    ALTER TABLE company_keys ENABLE ROW LEVEL SECURITY;
    ALTER TABLE company_keys FORCE ROW LEVEL SECURITY;
    CREATE POLICY keys_read ON company_keys FOR SELECT USING (true);
    CREATE POLICY keys_write ON company_keys USING (torvane_whole_suite()) WITH CHECK (torvane_whole_suite());
    )sql"},
    // 4: the submission of each report (company, template, currency, period or day): its history, kept as it
    // happened and never changed (who saved, audited, handed in, received, accepted, returned or reopened it,
    // and when), and the content of every revision that was handed in or received, so that two of them can be
    // compared and a parent reviews what it was sent. A member's save makes a new revision.
    {R"sql(
    CREATE TABLE submission_events(
        FEventID INTEGER PRIMARY KEY,
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FRptGroupID INTEGER NOT NULL,
        FCurrencyID INTEGER NOT NULL,
        FYear INTEGER NOT NULL,
        FPeriod INTEGER NOT NULL,
        FDay TEXT NOT NULL,
        FState TEXT NOT NULL CHECK (FState IN ('saved', 'audited', 'audit-failed', 'handed-in', 'received', 'accepted',
                                               'returned', 'reopened', 'deleted', 'reason-shown')),
        FRevision INTEGER NOT NULL,
        FForced INTEGER NOT NULL DEFAULT 0,
        FNote TEXT NOT NULL DEFAULT '',
        FActorNum TEXT NOT NULL,
        FBy TEXT NOT NULL,
        FAt TEXT NOT NULL);
    CREATE INDEX submission_events_key ON submission_events(FCompanyNum, FRptGroupID, FCurrencyID, FYear, FPeriod, FDay);
    CREATE TRIGGER submission_events_unchanged BEFORE UPDATE ON submission_events
        BEGIN SELECT RAISE(ABORT, 'the submission history is kept as it happened'); END;
    CREATE TRIGGER submission_events_kept BEFORE DELETE ON submission_events
        BEGIN SELECT RAISE(ABORT, 'the submission history is kept as it happened'); END;
    CREATE TABLE report_revisions(
        FCompanyNum TEXT NOT NULL REFERENCES companies(FNumber),
        FRptGroupID INTEGER NOT NULL,
        FCurrencyID INTEGER NOT NULL,
        FYear INTEGER NOT NULL,
        FPeriod INTEGER NOT NULL,
        FDay TEXT NOT NULL,
        FRevision INTEGER NOT NULL,
        FDigest TEXT NOT NULL,
        FRptContent BLOB NOT NULL,
        PRIMARY KEY(FCompanyNum, FRptGroupID, FCurrencyID, FYear, FPeriod, FDay, FRevision));
    CREATE TRIGGER report_revisions_unchanged BEFORE UPDATE ON report_revisions
        BEGIN SELECT RAISE(ABORT, 'a revision that was handed in is kept as it was'); END;
    CREATE TRIGGER report_revisions_kept BEFORE DELETE ON report_revisions
        BEGIN SELECT RAISE(ABORT, 'a revision that was handed in is kept as it was'); END;
    )sql",
     R"sql(
    CREATE TABLE submission_events(
        FEventID bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
        FCompanyNum text COLLATE "C" NOT NULL REFERENCES companies(FNumber),
        FRptGroupID bigint NOT NULL,
        FCurrencyID bigint NOT NULL,
        FYear bigint NOT NULL,
        FPeriod bigint NOT NULL,
        FDay text COLLATE "C" NOT NULL,
        FState text COLLATE "C" NOT NULL CHECK (FState IN ('saved', 'audited', 'audit-failed', 'handed-in', 'received',
                                                           'accepted', 'returned', 'reopened', 'deleted', 'reason-shown')),
        FRevision bigint NOT NULL,
        FForced bigint NOT NULL DEFAULT 0,
        FNote text COLLATE "C" NOT NULL DEFAULT '',
        FActorNum text COLLATE "C" NOT NULL,
        FBy text COLLATE "C" NOT NULL,
        FAt text COLLATE "C" NOT NULL);
    CREATE INDEX submission_events_key ON submission_events(FCompanyNum, FRptGroupID, FCurrencyID, FYear, FPeriod, FDay);
    CREATE TABLE report_revisions(
        FCompanyNum text COLLATE "C" NOT NULL REFERENCES companies(FNumber),
        FRptGroupID bigint NOT NULL,
        FCurrencyID bigint NOT NULL,
        FYear bigint NOT NULL,
        FPeriod bigint NOT NULL,
        FDay text COLLATE "C" NOT NULL,
        FRevision bigint NOT NULL,
        FDigest text COLLATE "C" NOT NULL,
        FRptContent bytea NOT NULL,
        PRIMARY KEY(FCompanyNum, FRptGroupID, FCurrencyID, FYear, FPeriod, FDay, FRevision));
    -- Nobody changes or removes what happened, the owner of the tables included.
    CREATE FUNCTION torvane_kept_as_it_happened() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
        RAISE EXCEPTION 'the table % is kept as it happened', TG_TABLE_NAME USING ERRCODE = 'integrity_constraint_violation';
    END $$;
    CREATE TRIGGER submission_events_kept BEFORE UPDATE OR DELETE OR TRUNCATE ON submission_events
        FOR EACH STATEMENT EXECUTE FUNCTION torvane_kept_as_it_happened();
    CREATE TRIGGER report_revisions_kept BEFORE UPDATE OR DELETE OR TRUNCATE ON report_revisions
        FOR EACH STATEMENT EXECUTE FUNCTION torvane_kept_as_it_happened();
    SELECT torvane_guard('report_revisions', 'FCompanyNum');
    -- The history of a report is read as its data is (by the company and those above it), and written by
    -- the company that acts: a member records its saves and hand-ins, its parent the receipt and its
    -- decisions on the reports of the companies below it. A member with a store of its own also keeps the
    -- decisions that its parent sent it on its own reports, in the parent's name. So the guard's policy of
    -- writing one's own company's rows gives way to one of appending one's own acts; there is no policy to
    -- change or delete a row.
    SELECT torvane_guard('submission_events', 'FCompanyNum');
    DROP POLICY company_writes ON submission_events;
    CREATE POLICY actor_appends ON submission_events FOR INSERT WITH CHECK
        (torvane_whole_suite()
         OR (factornum = torvane_company() AND fcompanynum = ANY ((SELECT torvane_readable_companies())::text[]))
         OR (fcompanynum = torvane_company() AND fstate IN ('accepted', 'returned', 'reopened')
             AND factornum = (SELECT FParentNum FROM companies WHERE FNumber = torvane_company())));
    )sql"},
    // 5: the version of the template catalogues (Database::CatalogueVersion), a new random number at every
    // change of a company's catalogue, so that a copy of a catalogue that a process keeps knows when it is out
    // of date, and a copy from another store at the same place, or from before a backup was restored, never
    // matches by chance.
    {R"sql(
    CREATE TABLE catalogue_version(FVersion INTEGER NOT NULL);
    INSERT INTO catalogue_version VALUES(random());
    CREATE TRIGGER catalogue_added AFTER INSERT ON catalogue
        BEGIN UPDATE catalogue_version SET FVersion = random(); END;
    CREATE TRIGGER catalogue_changed AFTER UPDATE ON catalogue
        BEGIN UPDATE catalogue_version SET FVersion = random(); END;
    CREATE TRIGGER catalogue_removed AFTER DELETE ON catalogue
        BEGIN UPDATE catalogue_version SET FVersion = random(); END;
    )sql",
     R"sql(
    CREATE TABLE catalogue_version(FVersion bigint NOT NULL);
    INSERT INTO catalogue_version VALUES(floor(random() * 9007199254740992)::bigint);
    -- The function keeps the search path of the store, so that it finds its table whatever a program's path
    -- (pg_restore empties it).
    CREATE FUNCTION torvane_catalogue_changed() RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
    BEGIN
        UPDATE catalogue_version SET FVersion = floor(random() * 9007199254740992)::bigint;
        RETURN NULL;
    END $$;
    CREATE TRIGGER catalogue_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON catalogue
        FOR EACH STATEMENT EXECUTE FUNCTION torvane_catalogue_changed();
    )sql"},
    // 6: on a server every person connects as a login role of its own, member of the group role
    // torvane_member, which owns nothing; the owner of the tables administers. Which company a connection
    // reads and writes follows from the role it logged in as, looked up on the server; only the owner's
    // connections choose a scope of their own. A store file has no roles.
    {R"sql(
    SELECT 1;
    )sql",
     R"sql(
    -- Each user's login role, kept by the server as the users change, in a table that no member reads.
    CREATE TABLE torvane_logins(
        FRoleName text COLLATE "C" PRIMARY KEY,
        FUserID bigint NOT NULL UNIQUE,
        FCompanyNum text COLLATE "C" NOT NULL);
    INSERT INTO torvane_logins SELECT FName COLLATE "C", FUserID, FCompanyNum FROM users;
    CREATE FUNCTION torvane_logins_follow() RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS $$
    BEGIN
        IF TG_OP IN ('UPDATE', 'DELETE') THEN DELETE FROM torvane_logins WHERE FUserID = OLD.FUserID; END IF;
        IF TG_OP IN ('INSERT', 'UPDATE') THEN
            INSERT INTO torvane_logins VALUES (NEW.FName COLLATE "C", NEW.FUserID, NEW.FCompanyNum);
        END IF;
        RETURN NULL;
    END $$;
    CREATE TRIGGER users_logins AFTER INSERT OR UPDATE OR DELETE ON users
        FOR EACH ROW EXECUTE FUNCTION torvane_logins_follow();

    -- Roles belong to the whole cluster: the first stores of a cluster, made at the same moment, all find no
    -- group role, and all but one of them find it made when the one that made it commits.
    DO $do$ BEGIN
        IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = 'torvane_member') THEN
            BEGIN
                CREATE ROLE torvane_member NOLOGIN;
            EXCEPTION WHEN duplicate_object OR unique_violation THEN
                NULL;
            END;
        END IF;
    END $do$;

    -- Bodies name the store's schema and SECURITY DEFINER ones fix their search path, so that no search path
    -- of a caller's (or pg_dump's empty one) changes what they read.
    DO $do$ BEGIN EXECUTE format($f$
    -- The functions that the policies call are PL/pgSQL, whose plans a connection keeps: an SQL function
    -- that is not inlined is planned again at every statement that calls it.
    -- Whether the connection administers: its role is none of the people's (the owner of the tables; any
    -- other role has no privilege on them, and a superuser passes the policies anyway). An expression that
    -- the policies take in, asked once a statement.
    CREATE FUNCTION %1$I.torvane_administers() RETURNS boolean LANGUAGE sql STABLE
        AS $$ SELECT NOT pg_catalog.pg_has_role(current_user, 'torvane_member', 'MEMBER') $$;
    -- The user and company of the role that the connection logged in as (session_user: SET ROLE changes
    -- nothing of it).
    CREATE FUNCTION %1$I.torvane_login_company() RETURNS text LANGUAGE plpgsql STABLE SECURITY DEFINER
        SET search_path = %1$I, pg_catalog, pg_temp AS $$
    BEGIN
        RETURN (SELECT FCompanyNum FROM torvane_logins WHERE FRoleName = session_user);
    END $$;
    CREATE FUNCTION %1$I.torvane_login_user() RETURNS bigint LANGUAGE plpgsql STABLE SECURITY DEFINER
        SET search_path = %1$I, pg_catalog, pg_temp AS $$
    BEGIN
        RETURN (SELECT FUserID FROM torvane_logins WHERE FRoleName = session_user);
    END $$;
    CREATE OR REPLACE FUNCTION %1$I.torvane_readable_companies() RETURNS text[] LANGUAGE plpgsql STABLE AS $$
    BEGIN
        RETURN (WITH RECURSIVE below(FNumber) AS (
                    SELECT FNumber FROM %1$I.companies WHERE FNumber = %1$I.torvane_company()
                    UNION SELECT c.FNumber FROM %1$I.companies c JOIN below b ON c.FParentNum = b.FNumber)
                SELECT coalesce(array_agg(FNumber), '{}') FROM below);
    END $$;
    -- Whether any user of the company logs in to the store.
    CREATE FUNCTION %1$I.torvane_has_logins(company text) RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER
        SET search_path = %1$I, pg_catalog, pg_temp
        AS $$ SELECT EXISTS (SELECT 1 FROM torvane_logins WHERE FCompanyNum = company) $$;
    -- A member's scope comes from its role whatever it sets; the owner's connections choose theirs.
    CREATE OR REPLACE FUNCTION %1$I.torvane_whole_suite() RETURNS boolean LANGUAGE sql STABLE
        AS $$ SELECT coalesce(current_setting('torvane.scope', true), '') = 'suite' AND %1$I.torvane_administers() $$;
    CREATE OR REPLACE FUNCTION %1$I.torvane_company() RETURNS text LANGUAGE sql STABLE
        AS $$ SELECT CASE WHEN NOT %1$I.torvane_administers() THEN %1$I.torvane_login_company()
                          WHEN current_setting('torvane.scope', true) = 'company'
                          THEN current_setting('torvane.company', true) END $$;
    -- Logging in on a member's connection: the password hash of its own user, which it reads nowhere else.
    -- It reads as the owner, in the whole suite for the moment of the read.
    CREATE FUNCTION %1$I.torvane_own_login(OUT FUserID bigint, OUT FName text, OUT FPasswordHash text)
        RETURNS SETOF record LANGUAGE plpgsql SECURITY DEFINER SET search_path = %1$I, pg_catalog, pg_temp AS $$
    DECLARE
        kept text := coalesce(current_setting('torvane.scope', true), '');
    BEGIN
        PERFORM set_config('torvane.scope', 'suite', true);
        RETURN QUERY SELECT u.FUserID, u.FName::text, u.FPasswordHash FROM users u WHERE u.FUserID = torvane_login_user();
        PERFORM set_config('torvane.scope', kept, true);
    END $$;
    -- Grants and revocations of the database and its schema.
    REVOKE ALL ON DATABASE %2$I FROM PUBLIC;
    GRANT CONNECT ON DATABASE %2$I TO torvane_member;
    REVOKE ALL ON SCHEMA %1$I FROM PUBLIC;
    GRANT USAGE ON SCHEMA %1$I TO torvane_member;
    REVOKE ALL ON ALL TABLES IN SCHEMA %1$I FROM PUBLIC;
    $f$, current_schema(), current_database()); END $do$;

    REVOKE EXECUTE ON FUNCTION torvane_login_company(), torvane_login_user(), torvane_own_login() FROM PUBLIC;
    GRANT EXECUTE ON FUNCTION torvane_login_company(), torvane_login_user(), torvane_own_login() TO torvane_member;
    REVOKE EXECUTE ON FUNCTION torvane_guard(regclass, text), torvane_guard_by_user(regclass) FROM PUBLIC;
    -- A member's change of its catalogue marks the version, which it cannot write itself.
    ALTER FUNCTION torvane_catalogue_changed() SECURITY DEFINER;

    -- What a desktop reads and writes; the policies keep it to its company's rows. The users' password hashes,
    -- the logins, and every change of users, rights, companies, currencies, keys and settings stay with the
    -- owner.
    GRANT SELECT ON settings, companies, currencies, templates, deleted_templates, report_data, profile, item_data,
        relations, catalogue, company_keys, received_packages, submission_events, report_revisions, catalogue_version,
        torvane_schema, user_rights, sessions TO torvane_member;
    GRANT SELECT (FUserID, FName, FCompanyNum, FLanguage) ON users TO torvane_member;
    GRANT INSERT, UPDATE, DELETE ON report_data, profile, item_data, catalogue, deleted_templates, received_packages
        TO torvane_member;
    GRANT INSERT ON templates, submission_events, report_revisions TO torvane_member;
    GRANT INSERT, DELETE ON sessions TO torvane_member;
    GRANT USAGE ON SEQUENCE report_data_frptid_seq, submission_events_feventid_seq, templates_frptgroupid_seq
        TO torvane_member;
    -- A decision in the parent's name comes from the parent's own people where the parent has any in the
    -- store; a member's role keeps one in its parent's name only in a store where the parent is no more than
    -- the sender of its packages.
    DROP POLICY actor_appends ON submission_events;
    CREATE POLICY actor_appends ON submission_events FOR INSERT WITH CHECK
        ((SELECT torvane_whole_suite())
         OR (factornum = (SELECT torvane_company())
             AND fcompanynum = ANY ((SELECT torvane_readable_companies())::text[]))
         OR (fcompanynum = (SELECT torvane_company()) AND fstate IN ('accepted', 'returned', 'reopened')
             AND factornum = (SELECT FParentNum FROM companies WHERE FNumber = (SELECT torvane_company()))
             AND ((SELECT torvane_administers()) OR NOT torvane_has_logins(factornum))));
    -- A member reads and ends the sessions of its own user only, and opens them for it alone.
    CREATE POLICY own_sessions ON sessions TO torvane_member
        USING (FUserID = (SELECT torvane_login_user())) WITH CHECK (FUserID = (SELECT torvane_login_user()));
    CREATE POLICY only_own_sessions ON sessions AS RESTRICTIVE TO torvane_member
        USING (FUserID = (SELECT torvane_login_user())) WITH CHECK (FUserID = (SELECT torvane_login_user()));

    -- Who the connection is, and its scope, are the same for every row of a statement: as subqueries the
    -- policies ask once a statement instead of once a row (and the company is then a key to the indexes).
    DO $do$
    DECLARE
        t record;
    BEGIN
        FOR t IN SELECT * FROM (VALUES ('users', 'fcompanynum'), ('report_data', 'fcompanynum'),
                                       ('profile', 'fcompanynum'), ('item_data', 'fcompanynum'),
                                       ('catalogue', 'fcompanynum'), ('deleted_templates', 'fcompanynum'),
                                       ('received_packages', 'freceiver'), ('report_revisions', 'fcompanynum'),
                                       ('submission_events', 'fcompanynum')) AS guarded(tab, col) LOOP
            EXECUTE format('ALTER POLICY company_reads ON %I USING ((SELECT torvane_whole_suite()) '
                           'OR %I = ANY ((SELECT torvane_readable_companies())::text[]))', t.tab, t.col);
            IF t.tab <> 'submission_events' THEN
                EXECUTE format('ALTER POLICY company_writes ON %I USING ((SELECT torvane_whole_suite()) '
                               'OR %I = (SELECT torvane_company())) WITH CHECK ((SELECT torvane_whole_suite()) '
                               'OR %I = (SELECT torvane_company()))', t.tab, t.col, t.col);
            END IF;
        END LOOP;
        FOR t IN SELECT * FROM (VALUES ('sessions'), ('user_rights')) AS guarded(tab) LOOP
            EXECUTE format('ALTER POLICY user_reads ON %1$I USING ((SELECT torvane_whole_suite()) '
                           'OR EXISTS (SELECT 1 FROM users u WHERE u.FUserID = %1$I.FUserID))', t.tab);
            EXECUTE format('ALTER POLICY suite_writes ON %I USING ((SELECT torvane_whole_suite())) '
                           'WITH CHECK ((SELECT torvane_whole_suite()))', t.tab);
        END LOOP;
    END $do$;
    ALTER POLICY chart_writes ON companies USING ((SELECT torvane_whole_suite()))
        WITH CHECK ((SELECT torvane_whole_suite()));
    ALTER POLICY keys_write ON company_keys USING ((SELECT torvane_whole_suite()))
        WITH CHECK ((SELECT torvane_whole_suite()));
    )sql"},
    // 7: the registry of template ids guarded as the catalogues are, and a member's updates granted column by
    // column, which leaves it no table lock that would keep the others out of a table it only updates.
    {R"sql(
    SELECT 1;
    )sql",
     R"sql(
    DO $do$ BEGIN EXECUTE format($f$
    -- The template ids in the catalogue of the parent of the person's company: what the parent publishes to
    -- it, which a member receives by the parent's id. Read in the whole suite for the moment of the read.
    CREATE FUNCTION %1$I.torvane_parent_templates() RETURNS bigint[] LANGUAGE plpgsql STABLE SECURITY DEFINER
        SET search_path = %1$I, pg_catalog, pg_temp AS $$
    DECLARE
        kept text := coalesce(current_setting('torvane.scope', true), '');
        found bigint[];
    BEGIN
        PERFORM set_config('torvane.scope', 'suite', true);
        SELECT array_agg(c.FRptGroupID) INTO found FROM catalogue c
            JOIN companies m ON c.FCompanyNum = m.FParentNum
            JOIN torvane_logins l ON l.FCompanyNum = m.FNumber
            WHERE l.FRoleName = session_user;
        PERFORM set_config('torvane.scope', kept, true);
        RETURN coalesce(found, '{}');
    END $$;
    $f$, current_schema()); END $do$;
    REVOKE EXECUTE ON FUNCTION torvane_parent_templates() FROM PUBLIC;
    GRANT EXECUTE ON FUNCTION torvane_parent_templates() TO torvane_member;

    -- The registry of template ids, one id a number in the whole store. Administration reads and writes it;
    -- a person reads the ids of its own and its lower companies' catalogues and deletions and of what its
    -- parent publishes, and registers a number (by the store's own sequence) only in a store where its parent
    -- has no people, as when receiving the parent's package in a store of its own.
    ALTER TABLE templates ENABLE ROW LEVEL SECURITY;
    ALTER TABLE templates FORCE ROW LEVEL SECURITY;
    CREATE POLICY registry_administration ON templates USING ((SELECT torvane_administers()))
        WITH CHECK ((SELECT torvane_administers()));
    CREATE POLICY published_reads ON templates FOR SELECT TO torvane_member USING (
        EXISTS (SELECT 1 FROM catalogue c WHERE c.FRptGroupID = templates.FRptGroupID)
        OR EXISTS (SELECT 1 FROM deleted_templates d WHERE d.FRptGroupID = templates.FRptGroupID)
        OR FRptGroupID = ANY ((SELECT torvane_parent_templates())::bigint[])
        OR (SELECT NOT torvane_has_logins((SELECT p.FParentNum FROM companies p WHERE p.FNumber = torvane_company()))));
    CREATE POLICY own_store_registers ON templates FOR INSERT TO torvane_member WITH CHECK (
        (SELECT NOT torvane_has_logins((SELECT p.FParentNum FROM companies p WHERE p.FNumber = torvane_company()))));
    REVOKE INSERT ON templates FROM torvane_member;
    GRANT INSERT (FRptGroupNum) ON templates TO torvane_member;

    -- Any table-level UPDATE, DELETE or TRUNCATE privilege lets its holder LOCK the table in every mode and
    -- keep everyone else out; column privileges do not. A desktop updates whole rows of these tables through
    -- the column grants, and deletes only where it must (stored reports, its catalogue, its deletions, its own
    -- sessions).
    REVOKE UPDATE, DELETE ON report_data, profile, item_data, catalogue, deleted_templates, received_packages
        FROM torvane_member;
    GRANT DELETE ON report_data, catalogue, deleted_templates TO torvane_member;
    GRANT UPDATE (FRptID, FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay, FIsChecked, FSaved,
                  FRptContent) ON report_data TO torvane_member;
    GRANT UPDATE (FCompanyNum, FKey, FValue) ON profile TO torvane_member;
    GRANT UPDATE (FCompanyNum, FItemNum, FCurrencyNum, FDataClass, FYear, FPeriod, FDay, FYearBeginAmount,
                  FYearBeginAccuAmount, FAmount, FAccuAmount) ON item_data TO torvane_member;
    GRANT UPDATE (FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FIsModule, FUptDate,
                  FRptType, FRptContent) ON catalogue TO torvane_member;
    GRANT UPDATE (FCompanyNum, FRptGroupID, FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FDeleted)
        ON deleted_templates TO torvane_member;
    GRANT UPDATE (FDigest, FKind, FSender, FReceiver, FFile, FReceived) ON received_packages TO torvane_member;
    )sql"},
};

constexpr int32_t kMigrationCount = static_cast<int32_t>(std::size(kMigrations));
static_assert(kMigrationCount == kSchemaVersion);

}  // namespace

namespace {

[[noreturn]] void RefuseNewer(const Database& database, int32_t version) {
    throw StoreError(StoreFault::kNewerSchema,
                     {database.Location(), std::to_string(version), std::to_string(kSchemaVersion)});
}

}  // namespace

int32_t MigrateSchema(Database& database, int32_t targetVersion) {
    const int32_t found = database.SchemaVersion();
    if (found >= targetVersion && found <= kSchemaVersion) return found;
    if (found > kSchemaVersion) RefuseNewer(database, found);
    database.Transaction([&] {
        // The server's DDL takes no write lock of its own: the migrating programs queue on this one.
        if (database.Kind() == Engine::Postgresql) database.Execute("SELECT pg_advisory_xact_lock(7240311)");
        // Read again under the write lock: another process may have migrated in the meantime.
        const int32_t version = database.SchemaVersion();
        if (version > kSchemaVersion) RefuseNewer(database, version);
        for (int32_t next = version + 1; next <= targetVersion; ++next) {
            const Migration& migration = kMigrations[next - 1];
            database.Execute(database.Kind() == Engine::Sqlite ? migration.sqlite : migration.postgresql);
        }
        if (version < targetVersion) database.SetSchemaVersion(targetVersion);
    });
    return found;
}

void RequireCurrentSchema(Database& database) {
    const int32_t version = database.SchemaVersion();
    if (version > kSchemaVersion) RefuseNewer(database, version);
    if (version < kSchemaVersion)
        throw StoreError(StoreFault::kOlderSchema,
                         {database.Location(), std::to_string(version), std::to_string(kSchemaVersion)});
}

}  // namespace torvane::suite
