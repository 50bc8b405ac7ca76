#!/usr/bin/env python3
"""Generates the internal-call bindings from their tables (README.md beside this script describes the format).

For every table <Dir>/<Stem>.bindings it writes, under the output folder at the table's relative folder:
  <Stem>.gen.h    the registration function and the declarations of the table's custom bodies;
  <Stem>.gen.cpp  the wrappers (one per row) and the registration arrays;
  <Stem>.gen.cs   the C# extern declarations, compiled into the table's assembly.
Into the output folder itself it writes BindingManifest.txt (every registered name with its signature, by table)
and CoreBindingsRegistration.gen.cpp (the core's registration table: the tables marked "registry core", in path
order). The output depends only on the tables and on which "needs" files exist, never on time or environment.

usage: generate_bindings.py --root <source root> --out <output folder> <table>...
Python 3 standard library only."""
import argparse
import os
import re
import sys

GENERATOR = "Tools/BindingGenerator/generate_bindings.py"


class TableError(Exception):
    pass


# Scalar kinds: (native parameter type, C# type, native value type handed to bodies).
SCALARS = {
    "int": ("int32_t", "int"), "uint": ("uint32_t", "uint"), "long": ("int64_t", "long"),
    "ulong": ("uint64_t", "ulong"), "short": ("int16_t", "short"), "ushort": ("uint16_t", "ushort"),
    "byte": ("uint8_t", "byte"), "sbyte": ("int8_t", "sbyte"), "float": ("float", "float"),
    "double": ("double", "double"), "intptr": ("intptr_t", "IntPtr"), "char": ("uint16_t", "char"),
}
HANDLE_RULES = ("CHECK_PTR", "GetRef", "_tolvo_self")
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class Kind:
    """A managed value's kind: how it crosses the boundary and what the body sees."""

    def __init__(self, text, where):
        self.text = text
        self.base, _, spec = text.partition(":")
        self.optional = self.base.endswith("?")
        self.base = self.base.rstrip("?")
        cs, _, cpp = spec.partition("=")
        self.cs = cs
        self.cpp = cpp or cs
        if self.base in SCALARS:
            self.native, self.cs = SCALARS[self.base]
            self.cpp = self.native
        elif self.base in ("bool", "string", "managed", "void"):
            pass
        elif self.base in ("object", "handle", "struct", "enum", "array", "view", "list", "ref", "out"):
            if not cs or not IDENT.match(self.cs.split(".")[-1]) or not re.match(r"^[A-Za-z_][A-Za-z0-9_:<>]*$", self.cpp):
                raise TableError("%s: kind '%s' needs a type, as %s:<C# type>[=<C++ type>]" % (where, text, self.base))
        else:
            raise TableError("%s: unknown kind '%s'" % (where, text))
        if self.optional and self.base not in ("object", "handle", "string"):
            raise TableError("%s: only object, handle and string kinds may be optional ('?')" % where)


class Argument:
    def __init__(self, text, where):
        parts = text.split()
        if len(parts) != 2 or not IDENT.match(parts[1]):
            raise TableError("%s: an argument is '<kind> <name>', not '%s'" % (where, text))
        self.kind = Kind(parts[0], where)
        self.name = parts[1]
        if self.kind.base == "void":
            raise TableError("%s: an argument cannot be void" % where)


class Row:
    def __init__(self, table, klass, fields, line):
        where = "%s:%d" % (table.path, line)
        self.where = where
        if len(fields) not in (5, 6):
            raise TableError("%s: a row has 5 or 6 columns separated by '|': name | this | arguments | result | body "
                             "[| access]" % where)
        self.klass = klass
        self.name = fields[0]
        if not IDENT.match(self.name):
            raise TableError("%s: bad method name '%s'" % (where, self.name))
        self.injected = self.name.endswith("_Injected") or self.name.startswith("INTERNAL_")
        self.this = self.parse_this(fields[1], where)
        self.arguments = [Argument(a.strip(), where) for a in fields[2].split(",") if a.strip() and a.strip() != "-"]
        names = [a.name for a in self.arguments]
        if len(set(names)) != len(names) or "self" in names or "pending" in names:
            raise TableError("%s: argument names must be distinct and not 'self' or 'pending'" % where)
        self.result = Kind(fields[3], where)
        if (self.result.optional and self.result.base != "string") or self.result.base in ("view", "list", "handle",
                                                                                           "ref", "out"):
            raise TableError("%s: result kind '%s' is not supported" % (where, fields[3]))
        for kind in [a.kind for a in self.arguments] + [self.result]:
            if kind.base == "struct" and not self.injected:
                raise TableError("%s: struct values cross by pointer: the method must be an _Injected or INTERNAL_ "
                                 "form" % where)
        self.body_kind, _, self.body = fields[4].partition(" ")
        self.body = self.body.strip()
        if self.body_kind not in ("field", "call", "const", "stub", "custom"):
            raise TableError("%s: the body is field, call, const, stub or custom, not '%s'" % (where, fields[4]))
        if self.result.base == "array" and self.body_kind not in ("custom", "stub"):
            raise TableError("%s: an array result is made by a custom body (or is a stub's null)" % where)
        if self.body_kind in ("field", "call", "const") and not self.body:
            raise TableError("%s: a %s body needs its text" % (where, self.body_kind))
        if self.body_kind == "field":
            if self.this is None:
                raise TableError("%s: a field body needs a 'this'" % where)
            getter = not self.arguments and self.result.base != "void"
            setter = len(self.arguments) == 1 and self.result.base == "void"
            if not (getter or setter):
                raise TableError("%s: a field body reads (no argument, a result) or writes (one argument, void)" % where)
        self.access = fields[5] if len(fields) == 6 else "public"
        if self.access not in ("public", "internal", "private"):
            raise TableError("%s: access is public, internal or private" % where)

    @staticmethod
    def parse_this(text, where):
        text = text.strip()
        if text == "-":
            return None
        parts = text.split(":")
        if parts[0] == "object" and len(parts) == 2:
            return ("object", parts[1], None)
        if parts[0] == "handle" and len(parts) == 3 and parts[2] in HANDLE_RULES:
            return ("handle", parts[1], parts[2])
        if parts[0] == "handle?" and len(parts) == 2:
            return ("handle?", parts[1], None)
        if parts[0] == "struct" and len(parts) == 2:
            cs, _, cpp = parts[1].partition("=")
            return ("struct", cpp or cs, cs)
        raise TableError("%s: 'this' is '-', object:<C++ class>, handle:<C++ class>:<CHECK_PTR|GetRef|_tolvo_self>, "
                         "handle?:<C++ class> or "
                         "struct:<C# type>=<C++ type>, not '%s'" % (where, text))

    @property
    def managed_name(self):
        return "%s::%s" % (self.klass.full_name, self.name)

    @property
    def function(self):
        return "%s_%s" % (self.klass.identifier, self.name)


class ManagedClass:
    def __init__(self, full_name, declaration, where):
        if not re.match(r"^[A-Za-z_][A-Za-z0-9_.]*(/[A-Za-z_][A-Za-z0-9_]*)*$", full_name) or "." not in full_name:
            raise TableError("%s: a class is named Namespace.Class[/Nested], not '%s'" % (where, full_name))
        words = declaration.split()
        if not words or words[-1] not in ("class", "struct") or any(
                w not in ("static", "sealed", "abstract") for w in words[:-1]):
            raise TableError("%s: a class line ends with its C# kind ([static|sealed|abstract] class, or struct)" % where)
        self.full_name = full_name
        self.declaration = words
        outer, _, nested = full_name.partition("/")
        self.namespace, _, first = outer.rpartition(".")
        self.path = [first] + (nested.split("/") if nested else [])
        self.identifier = "_".join(self.path)
        self.rows = []


class Table:
    def __init__(self, path, root):
        self.path = path
        self.relative = os.path.relpath(os.path.abspath(path), root).replace(os.sep, "/")
        self.stem = os.path.splitext(os.path.basename(path))[0]
        self.family = None
        self.assembly = None
        self.registry = None
        self.includes = []
        self.needs = []
        self.classes = []
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        klass = None
        for number, raw in enumerate(lines, 1):
            line = raw.split("#", 1)[0].strip() if not raw.lstrip().startswith("#") else ""
            if not line:
                continue
            where = "%s:%d" % (path, number)
            if "|" in line:
                if klass is None:
                    raise TableError("%s: a row before any class line" % where)
                row = Row(self, klass, [c.strip() for c in line.split("|")], number)
                klass.rows.append(row)
                continue
            key, _, value = line.partition(" ")
            value = value.strip()
            if key == "family" and IDENT.match(value):
                self.family = value
            elif key == "assembly" and value.endswith(".dll"):
                self.assembly = value
            elif key == "registry" and value in ("core", "none", "test"):
                self.registry = value
            elif key == "include" and value:
                self.includes.append(value)
            elif key == "needs" and value:
                self.needs.append(value)
            elif key == "class":
                name, _, declaration = value.partition(" ")
                klass = ManagedClass(name, declaration, where)
                self.classes.append(klass)
            else:
                raise TableError("%s: unknown or malformed line '%s'" % (where, line))
        for key in ("family", "assembly", "registry"):
            if getattr(self, key) is None:
                raise TableError("%s: the table has no '%s' line" % (path, key))
        # Rows of a family whose subsystem is not built yet are not emitted.
        self.enabled = all(os.path.exists(os.path.join(root, n)) for n in self.needs)
        seen = set()
        for klass in self.classes:
            for row in klass.rows:
                if row.managed_name in seen:
                    raise TableError("%s: '%s' is declared twice" % (row.where, row.managed_name))
                seen.add(row.managed_name)

    def rows(self):
        return [r for c in self.classes for r in c.rows] if self.enabled else []

    def header(self, comment):
        return "%s Generated from %s by %s; do not edit.\n" % (comment, self.relative, GENERATOR)


# ---- C++ ----

def native_parameter(kind):
    if kind.base in SCALARS:
        return kind.native
    return {"bool": "uint8_t", "string": "ManagedString", "managed": "ManagedObject*", "object": "ManagedObject*",
            "handle": "ManagedObject*", "enum": "int32_t", "array": "ManagedArray", "view": "ManagedArray",
            "list": "ManagedObject*", "struct": "const %s*" % kind.cpp, "ref": "%s*" % kind.cpp,
            "out": "%s*" % kind.cpp}[kind.base]


def native_result(kind):
    if kind.base == "void" or kind.base == "struct":
        return "void"
    if kind.base in SCALARS:
        return kind.native
    return {"bool": "uint8_t", "string": "ManagedString", "managed": "ManagedObject*", "object": "ManagedObject*",
            "enum": "int32_t", "array": "ManagedArray"}[kind.base]


def body_type(kind):
    """The type a body sees for an argument (by reference where it is not a plain value)."""
    if kind.base in SCALARS:
        return kind.native
    if kind.base == "string" and kind.optional:
        return "const CoreString*"
    return {"bool": "bool", "string": "const CoreString&", "managed": "ManagedObject*", "object": kind.cpp + "*",
            "handle": kind.cpp + "*", "enum": kind.cpp, "array": "BindingArray<%s>&" % kind.cpp,
            "view": "dynamic_array<%s>&" % kind.cpp, "list": "BindingList<%s>&" % kind.cpp,
            "struct": "const %s&" % kind.cpp, "ref": "%s&" % kind.cpp, "out": "%s&" % kind.cpp}[kind.base]


def body_result_type(kind):
    if kind.base == "void":
        return "void"
    if kind.base == "string" and kind.optional:
        return "std::optional<CoreString>"
    if kind.base in SCALARS:
        return kind.native
    return {"bool": "bool", "string": "CoreString", "managed": "ManagedObject*", "object": kind.cpp + "*",
            "enum": kind.cpp, "struct": kind.cpp, "array": "ManagedArray"}[kind.base]


def self_type(row):
    if row.this is None:
        return None
    if row.this[0] == "struct":
        return "const %s&" % row.this[1]
    return row.this[1] + "*"


def custom_declaration(row):
    params = []
    if row.this is not None:
        params.append("%s self" % self_type(row))
    params += ["%s %s" % (body_type(a.kind), a.name) for a in row.arguments]
    params.append("ManagedException& pending")
    return "%s %s_Custom(%s)" % (body_result_type(row.result), row.function, ", ".join(params))


def wrapper_parameters(row):
    params = []
    if row.this is not None:
        params.append("%s _tolvo_self_arg" % ("const %s*" % row.this[1] if row.this[0] == "struct" else "ManagedObject*"))
    params += ["%s %s_arg" % (native_parameter(a.kind), a.name) for a in row.arguments]
    if row.result.base == "struct":
        params.append("%s* _tolvo_ret" % row.result.cpp)
    return params


def emit_conversion(row, out):
    """Statements turning the wrapper's managed values into the body's values; each refusal leaves."""
    # A body that returns nothing (void, or a struct written through the out pointer) leaves with a bare return.
    leave = "        return;" if row.result.base in ("void", "struct") else "        return {};"
    if row.this is not None:
        kind, cpp, rule = row.this
        if kind == "object":
            out.append("    %s* self = BindingSelfObject<%s>(_tolvo_self_arg, pending);" % (cpp, cpp))
        elif kind == "handle":
            out.append("    %s* self = BindingSelfHandle<%s>(_tolvo_self_arg, kBindingNull_%s, pending);" % (cpp, cpp, rule))
        elif kind == "handle?":
            out.append("    %s* self = BindingOptionalSelfHandle<%s>(_tolvo_self_arg);" % (cpp, cpp))
        else:
            out.append("    const %s& self = *_tolvo_self_arg;" % cpp)
        if kind in ("object", "handle"):
            out.append("    if (pending != nullptr)")
            out.append(leave)
    for a in row.arguments:
        k = a.kind
        src = a.name + "_arg"
        if k.base in SCALARS:
            out.append("    const %s %s = %s;" % (k.native, a.name, src))
        elif k.base == "bool":
            out.append("    const bool %s = %s != 0;" % (a.name, src))
        elif k.base == "enum":
            out.append("    const %s %s = static_cast<%s>(%s);" % (k.cpp, a.name, k.cpp, src))
        elif k.base == "string" and k.optional:
            out.append("    const CoreString %s_text = ManagedStringRefToUtf8(%s);" % (a.name, src))
            out.append("    const CoreString* %s = %s != nullptr ? &%s_text : nullptr;" % (a.name, src, a.name))
        elif k.base == "string":
            out.append("    const CoreString %s = ManagedStringRefToUtf8(%s);" % (a.name, src))
        elif k.base == "managed":
            out.append("    ManagedObject* %s = %s;" % (a.name, src))
        elif k.base == "struct":
            out.append("    const %s& %s = *%s;" % (k.cpp, a.name, src))
        elif k.base in ("ref", "out"):
            out.append("    %s& %s = *%s;" % (k.cpp, a.name, src))
        elif k.base == "object":
            fn = "BindingOptionalObject" if k.optional else "BindingRequiredObject"
            out.append("    %s* %s = %s<%s>(%s, pending);" % (k.cpp, a.name, fn, k.cpp, src))
            out.append("    if (pending != nullptr)")
            out.append(leave)
        elif k.base == "handle":
            fn = "BindingOptionalHandle" if k.optional else "BindingRequiredHandle"
            out.append("    %s* %s = %s<%s>(%s, \"%s\", pending);" % (k.cpp, a.name, fn, k.cpp, src, a.name))
            out.append("    if (pending != nullptr)")
            out.append(leave)
        elif k.base == "array":
            out.append("    BindingArray<%s> %s(%s);" % (k.cpp, a.name, src))
        elif k.base == "view":
            out.append("    BindingArrayView<%s> %s_view(%s);" % (k.cpp, a.name, src))
            out.append("    dynamic_array<%s>& %s = %s_view.Get();" % (k.cpp, a.name, a.name))
        elif k.base == "list":
            out.append("    BindingList<%s> %s(%s);" % (k.cpp, a.name, src))


def body_expression(row):
    args = [a.name for a in row.arguments]
    if row.body_kind == "call":
        return row.body
    if row.body_kind == "const":
        return row.body
    if row.body_kind == "field":
        access = "self." if row.this[0] == "struct" else "self->"
        if row.arguments:
            return "%s%s = %s" % (access, row.body, args[0])
        return access + row.body
    if row.body_kind == "custom":
        call_args = (["self"] if row.this is not None else []) + args + ["pending"]
        return "%s_Custom(%s)" % (row.function, ", ".join(call_args))
    return None  # stub


def emit_row_cpp(row):
    out = []
    result = row.result
    params = wrapper_parameters(row)
    native_ret = native_result(result)
    # The body runs in a function of its own so that every temporary it owns is released when it returns,
    # before the wrapper raises (raising does not return).
    out.append("static inline %s %s_Body(%s)" % (native_ret, row.function, ", ".join(params + ["ManagedException& pending"])))
    out.append("{")
    emit_conversion(row, out)
    expr = body_expression(row)
    # Bodies need not use every value (stubs, constants, expressions of a few arguments).
    for name in (["self"] if row.this is not None else []) + [a.name for a in row.arguments] + ["pending"]:
        out.append("    (void)%s;" % name)
    if result.base == "void":
        if expr is not None:
            out.append("    %s;" % expr)
    elif result.base == "struct":
        out.append("    *_tolvo_ret = %s;" % (expr if expr is not None else "%s()" % result.cpp))
    else:
        value = expr if expr is not None else "%s{}" % body_result_type(result) if result.base not in ("object", "managed") else "nullptr"
        if result.base == "bool":
            out.append("    return (%s) ? 1 : 0;" % value)
        elif result.base == "string" and result.optional:
            out.append("    return BindingReturnNullableString(%s);" % value)
        elif result.base == "string":
            out.append("    return BindingReturnString(%s);" % value)
        elif result.base == "object":
            out.append("    return BindingReturnObject(%s);" % value)
        elif result.base == "enum":
            out.append("    return static_cast<int32_t>(%s);" % value)
        else:
            out.append("    return %s;" % value)
    out.append("}")
    out.append("")
    out.append("%s %s(%s)" % (native_ret, row.function, ", ".join(params)))
    out.append("{")
    out.append("    ManagedException pending = nullptr;")
    call = "%s_Body(%s)" % (row.function, ", ".join([p.split()[-1] for p in params] + ["pending"]))
    if native_ret == "void":
        out.append("    %s;" % call)
        out.append("    if (pending != nullptr)")
        out.append("        RaiseManagedException(pending);")
    else:
        out.append("    %s result = %s;" % (native_ret, call))
        out.append("    if (pending != nullptr)")
        out.append("        RaiseManagedException(pending);")
        out.append("    return result;")
    out.append("}")
    out.append("")
    return out


def register_function(table):
    return "Register%sBindings" % table.family


def table_function(table):
    return "Get%sInternalCallTable" % table.family


def emit_header(table):
    out = [table.header("//").rstrip("\n"), "#pragma once", "", '#include "Runtime/Export/BindingMarshalling.h"', ""]
    for inc in table.includes:
        out.append('#include "%s"' % inc)
    out.append("")
    out.append("// The family's wrappers and names, registered name by name until the null name.")
    out.append("const InternalCallTable& %s();" % table_function(table))
    out.append("void %s();" % register_function(table))
    customs = [r for r in table.rows() if r.body_kind == "custom"]
    if customs:
        out.append("")
        out.append("// Hand-written bodies of the rows marked custom; each sets pending to refuse the call.")
        for row in customs:
            out.append("%s;" % custom_declaration(row))
    return "\n".join(out) + "\n"


def emit_cpp(table):
    out = [table.header("//").rstrip("\n"), '#include "%s.gen.h"' % table.stem, ""]
    rows = table.rows()
    out.append("namespace")
    out.append("{")
    for row in rows:
        out.extend(emit_row_cpp(row))
    out.append("const void* const kFunctions[] = {")
    for row in rows:
        out.append("    reinterpret_cast<const void*>(&%s)," % row.function)
    out.append("    nullptr,")
    out.append("};")
    out.append("const char* const kNames[] = {")
    for row in rows:
        out.append('    "%s",' % row.managed_name)
    out.append("    nullptr,")
    out.append("};")
    out.append("const InternalCallTable kTable = {kFunctions, kNames};")
    out.append("} // namespace")
    out.append("")
    out.append("const InternalCallTable& %s()" % table_function(table))
    out.append("{")
    out.append("    return kTable;")
    out.append("}")
    out.append("")
    out.append("void %s()" % register_function(table))
    out.append("{")
    out.append("    InitializeBindingLayouts();")
    out.append("    RegisterInternalCallTable(kTable);")
    out.append("}")
    return "\n".join(out) + "\n"


# ---- C# ----

def cs_parameter(kind):
    if kind.base in SCALARS:
        return kind.cs
    return {"bool": "bool", "string": "string", "managed": "object", "object": kind.cs, "handle": kind.cs,
            "enum": kind.cs, "array": kind.cs + "[]", "view": kind.cs + "[]",
            "list": "System.Collections.Generic.List<%s>" % kind.cs, "struct": "ref " + kind.cs,
            "ref": "ref " + kind.cs, "out": "out " + kind.cs}[kind.base]


def cs_result(kind):
    if kind.base in ("void", "struct"):
        return "void"
    if kind.base in SCALARS:
        return kind.cs
    return {"bool": "bool", "string": "string", "managed": "object", "object": kind.cs, "enum": kind.cs,
            "array": kind.cs + "[]"}[kind.base]


def is_property_getter(row):
    return (row.name.startswith("get_") and len(row.name) > len("get_") and not row.arguments
            and row.result.base not in ("void", "struct") and (row.this is None or row.this[0] != "struct"))


def is_property_setter(row):
    return (row.name.startswith("set_") and len(row.name) > len("set_") and len(row.arguments) == 1
            and row.result.base == "void" and row.arguments[0].kind.base not in ("struct", "view", "list", "out", "ref")
            and (row.this is None or row.this[0] != "struct"))


def property_accessors(klass):
    """Property name -> (getter row or None, setter row or None) of the class's get_X and set_X rows."""
    accessors = {}
    for row in klass.rows:
        if is_property_getter(row):
            accessors.setdefault(row.name[4:], [None, None])[0] = row
        elif is_property_setter(row):
            accessors.setdefault(row.name[4:], [None, None])[1] = row
    for name, (getter, setter) in accessors.items():
        if getter is not None and setter is not None and (
                getter.access != setter.access or cs_result(getter.result) != cs_parameter(setter.arguments[0].kind)
                or (getter.this is None) != (setter.this is None)):
            raise TableError("%s: set_%s must match get_%s in access, type and 'this'" % (setter.where, name, name))
    return accessors


def emit_cs(table):
    out = [table.header("//").rstrip("\n"), "using System;", "using System.Runtime.CompilerServices;", ""]
    rows_by_class = [(c, c.rows) for c in table.classes] if table.enabled else []
    by_namespace = {}
    order = []
    for klass, rows in rows_by_class:
        if not rows:
            continue
        if klass.namespace not in by_namespace:
            by_namespace[klass.namespace] = []
            order.append(klass.namespace)
        by_namespace[klass.namespace].append(klass)
    for namespace in order:
        indent = ""
        if namespace:
            out.append("namespace %s" % namespace)
            out.append("{")
            indent = "    "
        for klass in by_namespace[namespace]:
            depth = indent
            for i, name in enumerate(klass.path):
                words = klass.declaration if i == len(klass.path) - 1 else ["class"]
                out.append("%spublic %s" % (depth, " ".join(words[:-1] + ["partial", words[-1], name])))
                out.append("%s{" % depth)
                depth += "    "
            accessors = property_accessors(klass)
            for row in klass.rows:
                params = []
                static = row.this is None or row.this[0] == "struct"
                if is_property_getter(row) or is_property_setter(row):
                    # C# reserves get_X and set_X for property X's accessors: the calls are declared as the
                    # property, once, with the accessors the table has.
                    getter, setter = accessors[row.name[4:]]
                    if row is not (getter or setter):
                        continue
                    kind = cs_result(getter.result) if getter is not None else cs_parameter(setter.arguments[0].kind)
                    out.append("%s%s %sextern %s %s" % (depth, row.access, "static " if static else "", kind,
                                                         row.name[4:]))
                    out.append("%s{" % depth)
                    if getter is not None:
                        out.append("%s    [MethodImpl(MethodImplOptions.InternalCall)] get;" % depth)
                    if setter is not None:
                        out.append("%s    [MethodImpl(MethodImplOptions.InternalCall)] set;" % depth)
                    out.append("%s}" % depth)
                    continue
                if row.this is not None and row.this[0] == "struct":
                    params.append("ref %s _tolvo_self" % row.this[2])
                params += ["%s %s" % (cs_parameter(a.kind), a.name) for a in row.arguments]
                if row.result.base == "struct":
                    params.append("out %s ret" % row.result.cs)
                out.append("%s[MethodImpl(MethodImplOptions.InternalCall)]" % depth)
                out.append("%s%s %sextern %s %s(%s);" % (depth, row.access, "static " if static else "",
                                                           cs_result(row.result), row.name, ", ".join(params)))
            for i in range(len(klass.path)):
                depth = depth[:-4]
                out.append("%s}" % depth)
        if namespace:
            out.append("}")
    return "\n".join(out) + "\n"


# ---- manifest and the core's registration table ----

def signature(row):
    params = []
    if row.this is not None:
        params.append("%s:%s this" % (row.this[0], row.this[1]) + (" %s" % row.this[2] if row.this[0] == "handle" else ""))
    params += ["%s %s" % (a.kind.text, a.name) for a in row.arguments]
    return "%s(%s) -> %s" % (row.managed_name, ", ".join(params), row.result.text)


def emit_manifest(tables):
    out = ["# Generated from the binding tables by %s; do not edit." % GENERATOR,
           "# One registered internal-call name per line, with its arguments and result."]
    for table in tables:
        out.append("# %s%s" % (table.relative, "" if table.enabled else " (not emitted: needs %s)" % ", ".join(table.needs)))
        for row in table.rows():
            out.append(signature(row))
    return "\n".join(out) + "\n"


def emit_core_registration(tables):
    core = [t for t in tables if t.registry == "core"]
    out = ["// Generated from the core's binding tables (%s) by %s; do not edit." % (
        ", ".join(t.relative for t in core), GENERATOR),
           '#include "Runtime/Export/CoreBindingsRegistration.h"', ""]
    for table in core:
        out.append('#include "%s.gen.h"' % os.path.splitext(table.relative)[0])
    out.append("")
    out.append("void RegisterCoreBindings()")
    out.append("{")
    out.append("    // The registration table of the core's binding files, in a fixed order.")
    out.append("    static void (*const kRegistrations[])() = {")
    for table in core:
        out.append("        &%s," % register_function(table))
    out.append("        nullptr,")
    out.append("    };")
    out.append("    for (int i = 0; kRegistrations[i] != nullptr; ++i)")
    out.append("        kRegistrations[i]();")
    out.append("}")
    return "\n".join(out) + "\n"


def write_file(path, text):
    # Always written, so that the build sees every output newer than the tables.
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("tables", nargs="*")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        tables = sorted((Table(p, root) for p in args.tables), key=lambda t: t.relative)
        families = {}
        names = {}
        for table in tables:
            if table.family in families:
                raise TableError("%s: family %s is also %s" % (table.path, table.family, families[table.family]))
            families[table.family] = table.path
            for row in table.rows():
                if row.managed_name in names:
                    raise TableError("%s: '%s' is also declared at %s" % (row.where, row.managed_name,
                                                                          names[row.managed_name]))
                names[row.managed_name] = row.where
    except (TableError, OSError) as error:
        sys.stderr.write("binding generator: %s\n" % error)
        return 1
    for table in tables:
        base = os.path.join(args.out, os.path.dirname(table.relative), table.stem)
        write_file(base + ".gen.h", emit_header(table))
        write_file(base + ".gen.cpp", emit_cpp(table))
        write_file(base + ".gen.cs", emit_cs(table))
    write_file(os.path.join(args.out, "BindingManifest.txt"), emit_manifest(tables))
    write_file(os.path.join(args.out, "CoreBindingsRegistration.gen.cpp"), emit_core_registration(tables))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
