"""Redaction measured on a corpus of its own: what is planted has to go, what only looks like it has to stay.

The corpus is seeded and made here; docs/redaction.md tells its figures. REDACTION_ADDRESSES sets how many addresses are
planted (a million for the figures that are told).
"""
import ipaddress
import json
import os
import random
import re
import subprocess

import pytest
from conftest import BUILD

TARN = BUILD / "tarn"
ADDRESSES = int(os.environ.get("REDACTION_ADDRESSES", "60000"))
DECOYS, CREDENTIALS = 100_000, 2_000
WORDS = "shop orders backup nightly table index server primary replica report page cache query batch".split()


def redact(tmp_path, text, *options):
    """What comes out, and the pairs; on the way that restore gives the text back and that a second time changes nothing."""
    (tmp_path / "in.json").write_bytes(text)
    run = ["-o", tmp_path / "out.json", "--map", tmp_path / "map", *options]
    subprocess.run([TARN, "redact", tmp_path / "in.json", *run], check=True, capture_output=True)
    subprocess.run([TARN, "restore", tmp_path / "out.json", "-o", tmp_path / "back.json", "--map", tmp_path / "map"],
                   check=True, capture_output=True)
    assert (tmp_path / "back.json").read_bytes() == text
    out = (tmp_path / "out.json").read_bytes()
    again = subprocess.run([TARN, "redact", tmp_path / "out.json", *options], check=True, capture_output=True).stdout
    assert again == out
    pairs = [json.loads(line) for line in (tmp_path / "map").read_text().splitlines()]
    assert len({pair["original"] for pair in pairs}) == len({pair["pseudonym"] for pair in pairs}) == len(pairs)
    return json.loads(out), pairs


def lines(texts):
    """A document of one text a line, as mirel writes arrays."""
    return ("[\n" + ",\n".join("  " + json.dumps(text, ensure_ascii=False) for text in texts) + "\n]").encode()


def addresses(rng, count):
    """Addresses in every written form, and the lines around them. No two are one address."""
    seen = set()
    while len(seen) < count:
        family = rng.choice((4, 4, 6, 48))
        if family == 4:
            address = ipaddress.IPv4Address(rng.choice((10 << 24, 172 << 24 | 16 << 16, 192 << 24 | 168 << 16, rng.randrange(1, 224) << 24))
                                            | rng.getrandbits(24))
            forms = ("inet {0}  netmask 255.255.255.0", "{0}:5432", "http://{0}/x", "({0})", "net {0}/24", "[{0}]",
                     "::ffff:{0}", "from {0}, to", "host={0} port=1", "{0}-10.0.0.1", "peer {0}.", "'{0}'", "{0}")
            text = str(address)
            if address.is_loopback or address.is_multicast or address in seen:
                continue
        elif family == 6:
            address = ipaddress.IPv6Address(rng.choice((0x2001 << 112, 0xFD00 << 112, 0xFE80 << 112)) | rng.getrandbits(rng.choice((16, 64, 112))))
            forms = ("inet6 {0}  prefixlen 64", "[{0}]:443", "http://[{0}]/", "{0}/64", "{0}%eth0", "addr:{0}", "({0})", "at {0}.")
            text = rng.choice((str(address), address.exploded, str(address).upper()))
            if address in seen:
                continue
        else:
            address = tuple(rng.randrange(256) for _ in range(6))
            forms = ("ether {0}  txqueuelen 1000", "HWaddr {0}", "{0}", "lladdr {0} REACHABLE", "mac={0};")
            octets = [f"{octet:02x}" for octet in address]
            text = rng.choice((":".join(octets), "-".join(octets).upper(), ".".join("".join(octets[i:i + 2]) for i in (0, 2, 4))))
            if address in seen or text.startswith("0a:de"):
                continue
        seen.add(address)
        yield text, rng.choice(forms).format(text)


def decoys(rng, count):
    number = rng.randrange
    forms = (lambda: f"version {number(1, 20)}.{number(30)}.{number(30)}.{number(30)}",
             lambda: f"libx-{number(9)}.{number(9)}.{number(9)}.{number(9)}.so", lambda: f"release: {number(20)}.{number(20)}.{number(20)}.{number(20)}",
             lambda: f"{number(20)}.{number(20)}", lambda: f"v{number(9)}.{number(9)}.{number(99)}.{number(9)}",
             lambda: f"{number(20)}.{number(20)}.{number(20)}", lambda: f"{number(9)}.{number(9)}.{number(9)}.{number(9)}.{number(9)}",
             lambda: f"{number(9)}.{number(9)}.{number(9)}.{number(9)}-{number(1, 9)}+deb12u{number(9)}", lambda: f"nginx/1.{number(30)}.{number(30)}.{number(9)}",
             lambda: f"2026-{number(1, 13):02}-{number(1, 29):02} {number(24):02}:{number(60):02}:{number(60):02}.{number(10**6):06}",
             lambda: f"{number(10**9)} bytes ({number(999)}.{number(9)} MiB)", lambda: f"{rng.getrandbits(128):032x}", lambda: f"{rng.getrandbits(160):040x}",
             lambda: ":".join(f"{number(256):02x}" for _ in range(16)), lambda: f"syscat.t_{number(10**6)}", lambda: f"port {number(65536)}",
             lambda: f"std::vector::{rng.choice(WORDS)}", lambda: f"{rng.choice(WORDS)}@{rng.choice(WORDS)}", lambda: f"getty@tty{number(9)}.service",
             lambda: f"{rng.getrandbits(32):08x}-{rng.getrandbits(16):04x}-4{rng.getrandbits(12):03x}-a{rng.getrandbits(12):03x}-{rng.getrandbits(48):012x}",
             lambda: f"127.0.{number(256)}.{number(256)}", lambda: f"255.255.{rng.choice((0, 128, 192, 255))}.0", lambda: f"password_encryption = {rng.choice(('md5', 'scram-sha-256'))}",
             lambda: f"token_count: {number(10**6)}", lambda: f"ssl_key_file = /etc/ssl/{rng.choice(WORDS)}.key", lambda: f"{rng.choice(WORDS)} {rng.choice(WORDS)}")
    for _ in range(count):
        yield rng.choice(forms)()


def credentials(rng, count):
    """(the credential, the text), half of them; for the other half no credential, but a text about one."""
    letters = "abcdefghkmnpqrstuvwxyzABCDEFGHKLMNPQRSTUVWXYZ23456789"
    forms = ("PWD={0};UID=1;", " Password                 = {0}\n", "db_password: {0}", "postgres://:{0}@db/shop", "--password {0} --all",
             "export API_KEY='{0}'", '{{"client_secret": "{0}"}}', "identified by '{0}'", "Authorization: Bearer {1}{1}", "ssl_passphrase={0}",
             "-----BEGIN PRIVATE KEY-----\n{1}\n{1}\n-----END PRIVATE KEY-----", "access_key = {0}", "AKIA{1}", "secret={0}&page=1")
    about = ("password_encryption = md5", "the password of the {0} is kept elsewhere", "PasswordAuthentication yes", "token_bucket_size = 12", "password =\n",
             "passwordcheck = on", "no secret about it", "secrets: none", "password_file = /etc/{0}", "key = value", "basic {0}", "ssl = on", "max_password_age: 90")
    for _ in range(count):
        if rng.random() < 0.5:
            secret = "".join(rng.choice(letters + "!$%+-_") for _ in range(rng.randrange(8, 20))).strip("-") + "x9"
            known = "".join(rng.choice("ABCDEFGHIJKLMNOP234567") for _ in range(16))
            form = rng.choice(forms)
            yield (known if "{1}" in form else secret), form.format(secret, known)
        else:
            yield None, rng.choice(about).format(rng.choice(WORDS))


def test_addresses_go_and_what_looks_like_one_stays(tmp_path):
    rng = random.Random(17)
    planted = list(addresses(rng, ADDRESSES))
    redacted, pairs = redact(tmp_path, lines([line for _, line in planted]))
    missed = [line for (text, line), after in zip(planted, redacted, strict=True)
              if re.search(rf"(?<![\w.:-]){re.escape(text)}(?![\w:])", after)]
    assert len(missed) <= ADDRESSES / 10_000, missed[:20]
    by_original = {pair["original"]: pair["pseudonym"] for pair in pairs if pair["kind"] == "ipv4"}
    for one, other in zip(list(by_original)[:2000], list(by_original)[1:2001]):
        shared = os.path.commonprefix([one.split("."), other.split(".")])
        pseudonyms = [by_original[text].split(".") for text in (one, other)]
        assert len(os.path.commonprefix(pseudonyms)) >= len(shared), (one, other)

    standing = list(decoys(rng, DECOYS))
    after, _ = redact(tmp_path / "decoys", lines(standing)) if (tmp_path / "decoys").mkdir() is None else None
    false = [line for line, kept in zip(standing, after, strict=True) if line != kept]
    assert len(false) <= DECOYS / 1000, false[:20]


def test_credentials_go_and_talk_about_them_stays(tmp_path):
    planted = list(credentials(random.Random(18), CREDENTIALS))
    after, _ = redact(tmp_path, lines([line for _, line in planted]), "--only", "secret")
    hit = sum(secret is not None and secret not in text for (secret, _), text in zip(planted, after, strict=True))
    false = [line for (secret, line), text in zip(planted, after, strict=True) if secret is None and line != text]
    real = sum(secret is not None for secret, _ in planted)
    assert hit >= 0.95 * real, [line for (secret, line), text in zip(planted, after, strict=True) if secret and secret in text][:20]
    assert hit >= 0.95 * (hit + len(false)), false[:20]


@pytest.mark.parametrize("seed", range(20))
def test_what_a_document_declares_is_nowhere_in_it(tmp_path, seed):
    rng = random.Random(seed)
    host = rng.choice(("db{0}", "kato-{0}.corp.example", "SRV_{0}", "vm{0}")).format(rng.randrange(1000))
    owner = rng.choice(("katoinst{0}", "ann.lee{0}", "svc_{0}")).format(rng.randrange(100))
    facts = {"name": "Zoë O'Neil", "company": f"Müller & Söhne {seed}", "address": f"{seed} \"Hill\" Road,\nOslo", "telephone": "+47 22 33 44 55",
             "email": f"zoe{seed}@mail.example.org", "country": "Norway"}
    cased = lambda text: rng.choice((text, text.upper(), text.lower(), text.title()))  # noqa: E731
    frames = ("jdbc:kato://{0}:50000/shop", "[{0}]", "{0}", "to {0}, from", "<{0}>", "x={0};y", "/srv/{0}/log", "'{0}'", "a\n{0}\tb")
    texts = [rng.choice(frames).format(cased(rng.choice([host, owner, *facts.values()]))) for _ in range(300)]
    document = {"platformInfo": {"osSystemName": host, "networkInfoRaw": "\n".join(texts)}, "customerInfo": facts, cased(host): texts,
                "instanceInfo": {"environmentVarsRaw": f"HOME=/home/{owner}\nUSER={owner}\n"}}
    after, _ = redact(tmp_path, json.dumps(document, ensure_ascii=False, indent=2).encode())
    left = json.dumps(after, ensure_ascii=False).lower()
    found = [text for text in (host, owner, *facts.values())
             if re.search(rf"(?<!\w){re.escape(json.dumps(text, ensure_ascii=False)[1:-1].lower().strip('+'))}(?!\w)", left)]
    assert found == []
