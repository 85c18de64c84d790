#include "tarn/redact/tarn_redact_rules.h"

#include <re2/re2.h>

#include <algorithm>
#include <cctype>

#include "tarn/redact/tarn_redact_address.h"
#include "tarn/redact/tarn_redact_map.h"
#include "tarn/redact/tarn_redact_pool.h"

namespace tarn {

namespace {

bool isWordByte(char byte) {
  return isalnum(static_cast<unsigned char>(byte)) != 0 || byte == '_' ||
         static_cast<unsigned char>(byte) >= 0x80;
}

std::string_view before(std::string_view text, const Span& span, std::size_t count) {
  const std::size_t begin = span.offset - std::min(span.offset, count);
  return text.substr(begin, span.offset - begin);
}

std::string_view contents(std::string_view text, const Span& span) {
  return text.substr(span.offset, span.length);
}

/// The byte behind the span, NUL at the end.
char behind(std::string_view text, const Span& span, std::size_t distance = 0) {
  return span.end() + distance < text.size() ? text[span.end() + distance] : '\0';
}

bool matches(std::string_view text, const RE2& pattern) {
  return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), pattern);
}

/// Neither a part of a longer word on either side.
bool standsAlone(std::string_view text, const Span& span) {
  const std::string_view left = before(text, span, 1);
  return (left.empty() || !isWordByte(left[0])) && !isWordByte(behind(text, span));
}

/// Punctuation of the sentence around it.
void trimEnd(std::string_view text, std::string_view punctuation, Span* span) {
  while (span->length > 0 && punctuation.find(text[span->end() - 1]) != std::string_view::npos) {
    --span->length;
  }
}

// Addresses.

/// A version stands behind a word that says so, with at most a product's name between, or behind a
/// comparison.
bool isVersionBefore(std::string_view left) {
  static const RE2 pattern(
      R"((?i)(?:\b|_|[a-z])(?:version|release|level|build|revision|firmware|bios|kernel|driver|patch|fixpack)\w{0,12}["'\s:=(,]{1,8}(?:[\w.+-]{1,32}["'\s:=(]{1,3})?$)"
      R"(|\b(?:ver|rel|rev|v)[.:=\s]{1,3}$|[<>~!]=?\s?$|[<>]{2}\s?$|[A-Za-z][/-]$|[._]$)",
      RE2::Latin1);
  return matches(left, pattern);
}

/// `-deb12u1`, `~rc1`, `-2`: but not the other end of a range of addresses.
bool isVersionBehind(std::string_view right) {
  static const RE2 pattern(R"(^(?:[~+_]|-[A-Za-z]|-[0-9]{1,4}(?:[^0-9.]|\.?$)|\.[0-9A-Za-z]))", RE2::Latin1);
  return matches(right, pattern);
}

bool acceptIpv4(std::string_view text, Span* span) {
  const auto address = readAddress(contents(text, *span));
  if (!address || address->kind != RedactKind::ipv4 || isSpecial(*address) || !standsAlone(text, *span)) {
    return false;
  }
  span->pseudonym = isPseudonym(*address);
  return !isVersionBefore(before(text, *span, 64)) && !isVersionBehind(text.substr(span->end(), 8));
}

/// `std::dead::beef` has the form of an address, and no digit.
bool looksLikeIpv6(std::string_view token, const Address& address) {
  const auto given =
      std::count_if(address.groups.begin(), address.groups.end(), [](auto group) { return group != 0; });
  return given > 3 || token.find_first_of("0123456789") != std::string_view::npos;
}

/// The rest of something longer with colons, of which the beginning was refused; not the value behind
/// `addr:`.
bool isTail(std::string_view text, const Span& span) {
  const std::string_view left = before(text, span, 2);
  return left.ends_with(':') &&
         (left.size() < 2 || isxdigit(static_cast<unsigned char>(left[0])) != 0 || left[0] == ':');
}

bool acceptWithColons(std::string_view text, Span* span) {
  trimEnd(text, ".", span);
  if (!contents(text, *span).ends_with("::")) {
    trimEnd(text, ":", span);
  }
  const std::string_view token = contents(text, *span);
  const auto address = readAddress(token);
  if (!address || isSpecial(*address) || !standsAlone(text, *span) || isTail(text, *span)) {
    return false;
  }
  span->kind = address->kind;
  span->pseudonym = isPseudonym(*address);
  const std::size_t tail = token.rfind(':') + 1;
  const bool mapped =
      address->style.dotted && std::all_of(address->groups.begin(), address->groups.begin() + 5,
                                           [](auto group) { return group == 0; });
  if (mapped) {  // an IPv4 address in IPv6's clothes
    *span = {span->offset + tail, span->length - tail, RedactKind::ipv4, false};
    return acceptIpv4(text, span);
  }
  return address->kind == RedactKind::mac || looksLikeIpv6(token, *address);
}

bool acceptMac(std::string_view text, Span* span) {
  const auto address = readAddress(contents(text, *span));
  const std::string_view left = before(text, *span, 1);
  const bool goesOn = behind(text, *span) == '-' || behind(text, *span) == '.' || left == "-" || left == ".";
  if (!address || isSpecial(*address) || goesOn || !standsAlone(text, *span)) {
    return false;
  }
  span->pseudonym = isPseudonym(*address);
  return true;
}

// Names.

/// Names that every system has, and words that stand where no name was given.
bool tellsNothing(std::string_view word) {
  static const RE2 pattern(
      R"((?i)root|daemon|bin|sys|nobody|localhost|localhost\..*|yes|no|on|off|true|false|none|null|nil|unknown|undefined|default|all|any|public|self|unset|empty|not|n/a)",
      RE2::Latin1);
  return RE2::FullMatch(re2::StringPiece(word.data(), word.size()), pattern);
}

bool acceptEmail(std::string_view text, Span* span) {
  static const RE2 unit(
      R"((?i)\.(?:service|socket|timer|target|mount|slice|scope|device|path|swap)$|@[^.]*$|\.[0-9]+$)",
      RE2::Latin1);
  trimEnd(text, ".-", span);
  const std::string_view address = contents(text, *span);
  return wordPseudonymAt(text.substr(span->offset)) == 0 && !matches(address, unit);
}

bool acceptName(std::string_view text, Span* span) {
  trimEnd(text, ".-", span);
  const std::string_view name = contents(text, *span);
  if (wordPseudonymAt(text.substr(span->offset)) > 0) {
    return false;  // found by itself
  }
  return name.size() > 1 && !tellsNothing(name) && !readAddress(name);
}

/// A name alone, not the first word of a sentence.
bool acceptAssignedName(std::string_view text, Span* span) {
  static const RE2 goesOn(R"(^["']* (?:\w+(?:[^\w=]|$)|\())", RE2::Latin1);
  return acceptName(text, span) && !matches(text.substr(span->end(), 32), goesOn);
}

bool acceptHostName(std::string_view text, Span* span) {
  const std::string_view name = contents(text, *span);
  const bool named = std::any_of(name.begin(), name.end(), [](unsigned char c) { return isalpha(c) != 0; });
  return named && acceptAssignedName(text, span);
}

bool acceptPseudonym(std::string_view text, Span* span) {
  const std::string_view left = before(text, *span, 1);
  span->pseudonym = true;
  return left.empty() || left[0] == '_' || !isWordByte(left[0]);
}

// Credentials.

/// What a credential is called, in the middle of a longer name, too.
const std::string kCredential =
    R"re((?i:passw(?:or)?d|passphrase|passcode|pwd|secret|token|credential|(?:api|access|auth|account|encryption|private)[_-]?key)s?[A-Za-z0-9_-]{0,16})re";

bool acceptAlways(std::string_view, Span*) {
  return true;
}

bool acceptKey(std::string_view text, Span* span) {
  return wordPseudonymAt(text.substr(span->offset)) == 0;
}

/// The marker that a private key begins with.
const std::string kKeyBegins = "-----BEGIN (?:[A-Z0-9]+ ){0,4}PRIVATE KEY(?: BLOCK)?-----";

}  // namespace

/// Settings about credentials are none: `password_encryption = scram-sha-256`, `token_count: 12`,
/// `ssl_key_file`.
bool acceptSecret(std::string_view text, Span* span) {
  static const RE2 setting(
      R"((?i)(?:encryption|count|counter|file|path|dir|directory|length|len|size|age|expir\w*|timeout|policy|type|id|name|check|required|enabled|column|table|limit|max|min|days|format|method|algorithm|hash|url|uri|usage|bucket|used|attempts|retries|valid\w*|changed|set)["'\s]*(?:[:=]|=>|:=)+["'\s]*$)",
      RE2::Latin1);
  static const RE2 plain(
      R"((?i)\*+|x+|\.+|-+|required|optional|md5|trust|peer|scram-sha-256|plaintext|prompt|never|expired|enabled|disabled|redacted|hidden|masked|secret|password|\$\{?\w+\}?|<[^>]*>|%\w+%|[0-9]{1,3}|file|env|native|string|text|varchar.*|char.*)",
      RE2::Latin1);
  static const RE2 nextArgument(R"(&\w+=)", RE2::Latin1);
  re2::StringPiece next;
  const std::string_view whole = contents(text, *span);
  if (nextArgument.Match(re2::StringPiece(whole.data(), whole.size()), 0, whole.size(), RE2::UNANCHORED,
                         &next, 1)) {
    span->length = static_cast<std::size_t>(next.data() - whole.data());
  }
  trimEnd(text, ".", span);
  const std::string_view value = contents(text, *span);
  return wordPseudonymAt(text.substr(span->offset)) == 0 && !tellsNothing(value) &&
         !RE2::FullMatch(re2::StringPiece(value.data(), value.size()), plain) &&
         !matches(before(text, *span, 48), setting);
}

const std::vector<RedactRule>& redactRules() {
  static const std::vector<RedactRule> rules = {
      {.kind = RedactKind::customer,
       .name = "what was redacted before",
       .pattern =
           R"re(((?i:redacted-(?:(?:host|user|customer|secret)-[0-9]+[a-z]*|[0-9]+[a-z]*@mail\.invalid))))re",
       .accept = acceptPseudonym,
       .hits = {},
       .nearMisses = {}},
      {.kind = RedactKind::secret,
       .name = "private key block",
       .pattern = kKeyBegins + R"re(((?:-{0,4}[^-"])+)-----END)re",
       .accept = acceptKey,
       .hits = {"-----BEGIN RSA PRIVATE KEY-----«\nMIIEabc\n»-----END RSA PRIVATE KEY-----",
                "-----BEGIN DSA PRIVATE KEY-----«\nDEK-Info: AES-128-CBC,0A\n\nMIIE\n»-----END DSA"},
       .nearMisses = {"-----BEGIN CERTIFICATE-----\nMIIE\n-----END CERTIFICATE-----",
                      "-----BEGIN PRIVATE KEY-----redacted-secret-1-----END PRIVATE KEY-----"}},
      {.kind = RedactKind::secret,
       .name = "private key block that was cut",
       .pattern = kKeyBegins + R"re((\s(?:-{0,4}[^-"])+)")re",
       .accept = acceptKey,
       .hits = {"\"-----BEGIN PRIVATE KEY-----«\nMIIE»\""},
       .nearMisses = {"\"grep '-----BEGIN PRIVATE KEY-----' it.pem\""}},
      {.kind = RedactKind::secret,
       .name = "private key block, a text for each line",
       .pattern = kKeyBegins + R"re("\s*,\s*"((?:-{0,4}[A-Za-z0-9+/=:,"\s])+)"\s*,\s*"-----END)re",
       .accept = acceptKey,
       .hits = {R"("-----BEGIN PRIVATE KEY-----", "«MIIE", "abc=»", "-----END PRIVATE KEY-----")"},
       .nearMisses = {R"("-----BEGIN PRIVATE KEY-----", {"MIIE": "-----END"})"}},
      {.kind = RedactKind::user,
       .name = "user and password of a URL",
       .pattern = R"re([a-zA-Z][a-zA-Z0-9+.-]*://([^\s/:@"'<>]*):([^\s/@"'<>]+)@)re",
       .accept = acceptName,
       .hits = {"postgres://«ann»:«s3cr3t!»@db.example/shop", "redis://:«s3cr3t!»@db",
                "amqp://root:«a:b1»@db"},
       .nearMisses = {"http://db.example:8080/a@b"}},
      {.kind = RedactKind::user,
       .name = "user of a URL",
       .pattern = R"re([a-zA-Z][a-zA-Z0-9+.-]*://([A-Za-z0-9_.~+-]+)@)re",
       .accept = acceptName,
       .hits = {"sftp://«ann»@files.example/"},
       .nearMisses = {"https://files.example/@ann"}},
      {.kind = RedactKind::secret,
       .name = "row of a name and a value",
       .pattern =
           R"re((?i:"(?:name|key|setting|parameter|variable)":\s*"[^"]*(?:passw(?:or)?d|passphrase|pwd|secret|token|api_?key)",\s*"(?:value|setting|deferred)":\s*"([^"]+)"))re",
       .accept = acceptSecret,
       .hits = {R"("NAME": "ssl_key_password", "VALUE": "«hunter2»")"},
       .nearMisses = {R"("NAME": "password_encryption", "VALUE": "md5")"}},
      {.kind = RedactKind::secret,
       .name = "member of a credential",
       .pattern = R"re("[^"\s]{0,40})re" + kCredential + R"re("\s*:\s*"([^"]+)")re",
       .accept = acceptSecret,
       .hits = {R"("password": "«correct horse»")"},
       .nearMisses = {R"("token_count": "12345")", R"("password": "")", R"("passwordPolicy": "none")"}},
      {.kind = RedactKind::secret,
       .name = "quoted value of a credential",
       .pattern = kCredential + R"re('{0,2}\s*(?::=|=>|[:=])\s*'{1,2}([^'"\n]+)')re",
       .accept = acceptSecret,
       .hits = {"api_key=''«abc123 def456»''", "''db_password'': ''«x y z»''"},
       .nearMisses = {"''token_count'': ''12345''", R"("password =", "next")"}},
      {.kind = RedactKind::secret,
       .name = "value of a credential",
       .pattern = kCredential + R"re('{0,2}[ \t]*(?::=|=>|[:=])[ \t]*([^\s"',;|<>(){}\[\]]+))re",
       .accept = acceptSecret,
       .hits = {"PWD=«tiger1»;UID=«scott»", "?token=«abc123»&page=2", " Password    = «hunter2»\n",
                "DB_PASSWORD: «Tr0ub4dor&3»"},
       .nearMisses = {"password_encryption = scram-sha-256", "PasswordAuthentication = yes",
                      "token_count: 12", "password =\n\nnext"}},
      {.kind = RedactKind::secret,
       .name = "credential as an argument",
       .pattern = R"re((?i:--?(?:password|passwd|pass|token|secret|api-key)[ =]'?([^\s"',;-][^\s"',;]*)))re",
       .accept = acceptSecret,
       .hits = {"backup --password «hunter2» --all"},
       .nearMisses = {"backup --password --all"}},
      {.kind = RedactKind::secret,
       .name = "credential of a statement",
       .pattern = R"re((?i:(?:identified\s+by|\bpassword)\s+'([^'\n]+)'))re",
       .accept = acceptSecret,
       .hits = {"create user ann identified by '«tiger1»'"},
       .nearMisses = {"the password 's"}},
      {.kind = RedactKind::secret,
       .name = "credential of a request",
       .pattern = R"re((?i:\b(?:bearer|basic)\s+([A-Za-z0-9+/._~=-]{16,})))re",
       .accept = acceptSecret,
       .hits = {"Authorization: Bearer «abcdef0123456789abcdef»"},
       .nearMisses = {"basic information"}},
      {.kind = RedactKind::secret,
       .name = "token that is known by its form",
       .pattern =
           R"re(\b(AKIA[0-9A-Z]{16}|gh[pousr]_[A-Za-z0-9]{20,}|glpat-[A-Za-z0-9_-]{20,}|xox[abprs]-[A-Za-z0-9-]{10,}|[sr]k_live_[0-9A-Za-z]{16,}|eyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}))re",
       .accept = acceptAlways,
       .hits = {},
       .nearMisses = {"AKIA1234", "eyJ.a.b"}},
      {.kind = RedactKind::secret,
       .name = "hash of a password",
       .pattern =
           R"re((\$(?:1|2[aby]|5|6|y|argon2id?)\$[A-Za-z0-9./$=,+-]{16,}|SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/=$:]{20,}))re",
       .accept = acceptAlways,
       .hits = {"ann:«$6$saltsalt$0123456789abcdefghij»:19000"},
       .nearMisses = {"$1$2", "cost $6$ a piece"}},
      {.kind = RedactKind::user,
       .name = "account at an address",
       .pattern = R"re(\b([A-Za-z_][A-Za-z0-9_.-]*)@[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+:)re",
       .accept = acceptName,
       .hits = {"scp it «backup»@«10.1.2.3»:/srv"},
       .nearMisses = {"pkg@1.2.3: old"}},
      {.kind = RedactKind::email,
       .name = "e-mail address",
       .pattern = R"re(([A-Za-z0-9._%+\x80-\xff-]+@[A-Za-z0-9\x80-\xff-]+(?:\.[A-Za-z0-9\x80-\xff-]+)+))re",
       .accept = acceptEmail,
       .hits = {"write to «ann.lee+db@mail.example.org».", "<«zoë@example.de»>"},
       .nearMisses = {"getty@tty1.service", "user@host", "pkg@1.2.3"}},
      {.kind = RedactKind::user,
       .name = "home directory",
       .pattern = R"re(/(?:home|Users)/([A-Za-z0-9_][A-Za-z0-9_.-]*))re",
       .accept = acceptName,
       .hits = {"HOME=/home/«katoinst1»/sqllib"},
       .nearMisses = {"/home/", "/homepage/ann"}},
      {.kind = RedactKind::user,
       .name = "account",
       .pattern =
           R"re((?i:\b(?:[a-z][a-z0-9]*[_-])*(?:(?:pg)?user|user[_ ]?name|user[_ ]?id|uid|login|logname|owner|account|usename|rolname|grantee|definer)["']{0,4}\s*[:=]+\s*["']{0,4}([A-Za-z_\x80-\xff][A-Za-z0-9_.$\x80-\xff-]*)))re",
       .accept = acceptAssignedName,
       .hits = {"UID=«scott»;PWD=x", R"("owner": "«katoinst1»")", " User   = «ann»\n", "DB_USER=«ann»",
                R"("USENAME": "«ann»")"},
       .nearMisses = {"user = 1", "Owner: the team of the shop", "superuser: on", "user_version = ab"}},
      {.kind = RedactKind::user,
       .name = "account of id(1)",
       .pattern = R"re(\b[ug]id=[0-9]+\(([A-Za-z_][A-Za-z0-9_.-]*)\))re",
       .accept = acceptName,
       .hits = {"uid=1000(«ann») "},
       .nearMisses = {"uid=0(root)"}},
      {.kind = RedactKind::host,
       .name = "host",
       .pattern =
           R"re((?i:\b(?:[a-z][a-z0-9]*[_-])*(?:(?:pg)?host|host[_ ]?name|node[_ ]?name|server[_ ]?name|machine[_ ]?name)["']{0,4}\s*[:=]+\s*["']{0,4}([A-Za-z0-9][A-Za-z0-9.-]*)))re",
       .accept = acceptHostName,
       .hits = {"HOSTNAME=«db01.corp.example»\n", R"("host": "«db01»")", "host=«db01» port=5432",
                "PGHOST=«db01»", R"("client_hostname": "«laptop7»")"},
       .nearMisses = {"host: 12", "Host: see the list of hosts", "hosts = a"}},
      {.kind = RedactKind::host,
       .name = "line of a member: number, host, port",
       .pattern = R"re((?:^|[\n"])[0-9]{1,4} ([A-Za-z][A-Za-z0-9.-]+) [0-9]{1,4}[\n"])re",
       .accept = acceptName,
       .hits = {"0 «db01» 0\n"},
       .nearMisses = {"3 apples", "0 4 0\n"}},
      {.kind = RedactKind::host,
       .name = "server of a connection string",
       .pattern = R"re((?i:\b(?:server|data source)\s*=\s*(?:tcp:)?([A-Za-z0-9][A-Za-z0-9.-]*)\s*[;,\\]))re",
       .accept = acceptHostName,
       .hits = {"Driver=x;Server=«db01»;Port=1", "Server=tcp:«db01»,1433;"},
       .nearMisses = {"Server: nginx"}},
      {.kind = RedactKind::ipv4,
       .name = "IPv4 address",
       .pattern = R"re(([0-9]+(?:\.[0-9]+){3,}))re",
       .accept = acceptIpv4,
       .hits = {"inet «10.1.2.3» netmask 255.255.255.0", "«192.168.0.1»:5432", "http://«10.0.0.1»/",
                "«010.001.002.003»", "from «10.0.0.1»-«10.0.0.9»", "net «10.0.0.0»/8"},
       .nearMisses = {"version 4.15.0.1", R"("version": "4.15.0.1")", "127.0.0.1", "0.0.0.0", "1.2.3",
                      "1.2.3.4.5", "300.1.1.1", "nginx/1.18.0.2", "libx-1.2.3.4", "v1.2.3.4", "1.2.3.4-1",
                      "1.2.3.4~rc1", "(>= 1.2.3.4)", "so.1.2.3.4", "PostgreSQL release SQL 9.7.0.4"}},
      {.kind = RedactKind::ipv6,
       .name = "address with colons",
       .pattern = R"re(((?:[0-9A-Fa-f]{1,4}:){5}[0-9A-Fa-f:.]+|[0-9A-Fa-f:]*::[0-9A-Fa-f:.]*))re",
       .accept = acceptWithColons,
       .hits = {"inet6 «fe80::a00:27ff:fe4e:66a1»%eth0", "[«2001:db8::1»]:443", "::ffff:«10.0.0.1»",
                "ether «08:00:27:4e:66:a1»", "«2001:DB8::CAFE»/64", "«fe80::»/10"},
       .nearMisses = {"::1", "12:34:56", "std::dead::beef", "a::b", "ff:ff:ff:ff:ff:ff",
                      "ab:cd:ef:01:23:45:67:89:ab:cd:ef:01:23:45:67:89"}},
      {.kind = RedactKind::mac,
       .name = "hardware address",
       .pattern =
           R"re(([0-9A-Fa-f]{2}(?:-[0-9A-Fa-f]{2}){5}|[0-9A-Fa-f]{4}\.[0-9A-Fa-f]{4}\.[0-9A-Fa-f]{4}))re",
       .accept = acceptMac,
       .hits = {"«08-00-27-4E-66-A1»", "port «0800.274e.66a1»"},
       .nearMisses = {"08-00-27-4E-66-A1-00", "2026-11-21"}},
  };
  return rules;
}

}  // namespace tarn
