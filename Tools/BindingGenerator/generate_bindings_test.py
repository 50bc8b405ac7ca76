#!/usr/bin/env python3
"""Tests of the binding generator over the tree's own tables and small tables of its own: the output is the
same bytes on every run, every generated file names its table, the manifest and the C# declarations list the
same calls, and malformed tables are refused with their line."""
import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
GENERATOR = os.path.join(HERE, "generate_bindings.py")
TABLES = sorted(glob.glob(os.path.join(ROOT, "Runtime", "**", "*.bindings"), recursive=True) +
                glob.glob(os.path.join(ROOT, "Modules", "**", "*.bindings"), recursive=True))


def run(out, tables, root=ROOT):
    return subprocess.run([sys.executable, GENERATOR, "--root", root, "--out", out] + tables,
                          capture_output=True, text=True)


def read_tree(folder):
    files = {}
    for path in sorted(glob.glob(os.path.join(folder, "**", "*"), recursive=True)):
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def manifest_names(text):
    return [line.split("(", 1)[0] for line in text.splitlines() if line and not line.startswith("#")]


def csharp_names(text):
    """Full names of the extern declarations, from the namespace and class nesting of a generated file."""
    names = []
    prop = None
    namespace = ""
    stack = []
    pending = None
    for line in text.splitlines():
        m = re.match(r"^\s*namespace (\S+)", line)
        if m:
            namespace = m.group(1)
            pending = "namespace"
            continue
        m = re.match(r"^\s*public .*partial (?:class|struct) (\w+)", line)
        if m:
            pending = m.group(1)
            continue
        if line.strip() == "{":
            stack.append(pending)
            pending = None
        elif line.strip() == "}":
            stack.pop()
        m = re.search(r"\bextern \S+ (\w+)\(", line)
        # A property declares its accessors' calls: get_<property> and set_<property>.
        p = re.search(r"\bextern \S+ (\w+)$", line)
        a = re.search(r"\] (get|set);$", line)
        classes = [c for c in stack if c not in ("namespace", None)]
        if p:
            prop = p.group(1)
        elif m:
            names.append("%s.%s::%s" % (namespace, "/".join(classes), m.group(1)))
        elif a:
            names.append("%s.%s::%s_%s" % (namespace, "/".join(classes), a.group(1), prop))
    return names


class GeneratorTests(unittest.TestCase):
    def test_two_runs_write_the_same_bytes_and_every_file_names_its_table(self):
        self.assertTrue(TABLES)
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            self.assertEqual(0, run(a, TABLES).returncode)
            self.assertEqual(0, run(b, list(reversed(TABLES))).returncode)
            first, second = read_tree(a), read_tree(b)
            self.assertEqual(sorted(first), sorted(second))
            for name in first:
                self.assertEqual(first[name], second[name], name)
                head = first[name].split(b"\n", 1)[0].decode()
                self.assertIn("Generated from ", head, name)
                self.assertIn("do not edit", head, name)
                if name.endswith((".gen.h", ".gen.cpp", ".gen.cs")) and os.sep in name:
                    table = os.path.splitext(os.path.splitext(name)[0])[0] + ".bindings"
                    self.assertIn(table.replace(os.sep, "/"), head, name)

    def test_manifest_and_csharp_declarations_list_the_same_calls_once(self):
        with tempfile.TemporaryDirectory() as out:
            self.assertEqual(0, run(out, TABLES).returncode)
            with open(os.path.join(out, "BindingManifest.txt")) as f:
                manifest = manifest_names(f.read())
            declared = []
            for path in sorted(glob.glob(os.path.join(out, "**", "*.gen.cs"), recursive=True)):
                with open(path) as f:
                    declared += csharp_names(f.read())
            self.assertEqual(len(manifest), len(set(manifest)))
            self.assertEqual(sorted(manifest), sorted(declared))
            self.assertIn("TolvoEngine.GCHandleUtility::AllocStrong", manifest)
        # The engine assembly's internal calls all come from tables: no hand-written extern declarations.
        for path in glob.glob(os.path.join(ROOT, "Managed", "TolvoEngine*", "*.cs")):
            with open(path) as f:
                self.assertNotIn("InternalCall", f.read(), path)

    def write_table(self, folder, text):
        path = os.path.join(folder, "Sample.bindings")
        with open(path, "w") as f:
            f.write(text)
        return path

    HEADER = "family Sample\nassembly TolvoEngine.CoreModule.dll\nregistry core\nclass TolvoEngine.Sample class\n"

    def test_a_table_gives_nested_classes_argument_names_and_custom_declarations(self):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as out:
            table = self.write_table(root, "family Sample\nassembly TolvoEngine.CoreModule.dll\nregistry core\n"
                                           "class TolvoEngine.Outer/Inner sealed class\n"
                                           "Scale_Injected | - | struct:Vector3=Vector3f v, float factor | "
                                           "struct:Vector3=Vector3f | custom | internal\n")
            self.assertEqual(0, run(out, [table], root).returncode)
            with open(os.path.join(out, "Sample.gen.cs")) as f:
                cs = f.read()
            self.assertEqual(["TolvoEngine.Outer/Inner::Scale_Injected"], csharp_names(cs))
            self.assertIn("internal static extern void Scale_Injected(ref Vector3 v, float factor, out Vector3 ret);",
                          cs)
            self.assertIn("public sealed partial class Inner", cs)
            with open(os.path.join(out, "Sample.gen.h")) as f:
                self.assertIn("Vector3f Outer_Inner_Scale_Injected_Custom(const Vector3f& v, float factor, "
                              "ManagedException& pending);", f.read())
            with open(os.path.join(out, "BindingManifest.txt")) as f:
                self.assertIn("TolvoEngine.Outer/Inner::Scale_Injected(struct:Vector3=Vector3f v, float factor) -> "
                              "struct:Vector3=Vector3f", f.read())
            with open(os.path.join(out, "CoreBindingsRegistration.gen.cpp")) as f:
                self.assertIn("&RegisterSampleBindings,", f.read())

    def test_getters_are_declared_as_properties_and_array_results_come_from_custom_bodies(self):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as out:
            table = self.write_table(root, self.HEADER + "get_bytes | object:TextAsset | - | array:byte=uint8_t | custom\n"
                                                         "get_Count | - | - | int | const 3\n")
            self.assertEqual(0, run(out, [table], root).returncode)
            with open(os.path.join(out, "Sample.gen.cs")) as f:
                cs = f.read()
            self.assertIn("public extern byte[] bytes\n        {\n            [MethodImpl(MethodImplOptions.InternalCall)] get;", cs)
            self.assertIn("public static extern int Count\n", cs)
            self.assertEqual(["TolvoEngine.Sample::get_bytes", "TolvoEngine.Sample::get_Count"], csharp_names(cs))
            with open(os.path.join(out, "Sample.gen.h")) as f:
                self.assertIn("ManagedArray Sample_get_bytes_Custom(TextAsset* self, ManagedException& pending);",
                              f.read())
            # ref and out arguments reach the body as the caller's variables.
            table = self.write_table(root, self.HEADER + "Swap | - | ref:int=int32_t a, out:long=int64_t b | void | custom\n")
            self.assertEqual(0, run(out, [table], root).returncode)
            with open(os.path.join(out, "Sample.gen.cs")) as f:
                self.assertIn("public static extern void Swap(ref int a, out long b);", f.read())
            with open(os.path.join(out, "Sample.gen.h")) as f:
                self.assertIn("void Sample_Swap_Custom(int32_t& a, int64_t& b, ManagedException& pending);", f.read())

    def test_out_and_ref_arguments_are_written_by_the_body(self):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as out:
            table = self.write_table(root, self.HEADER + "Split_Injected | - | ref:Vector3=Vector3f v, out:float=float length | void | custom\n")
            self.assertEqual(0, run(out, [table], root).returncode)
            with open(os.path.join(out, "Sample.gen.cs")) as f:
                cs = f.read()
            self.assertIn("extern void Split_Injected(ref Vector3 v, out float length);", cs)
            self.assertEqual(["TolvoEngine.Sample::Split_Injected"], csharp_names(cs))
            with open(os.path.join(out, "Sample.gen.h")) as f:
                self.assertIn("void Sample_Split_Injected_Custom(Vector3f& v, float& length, ManagedException& pending);",
                              f.read())

    def test_optional_strings_reach_bodies_as_pointers_and_stubs_answer_null(self):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as out:
            table = self.write_table(root, self.HEADER + "Set | - | string? key, string value | void | custom\n"
                                                         "Name | - | - | string? | stub\n"
                                                         "Values | - | - | array:int=int32_t | stub\n"
                                                         "Data | - | out:double=double time | string? | custom\n")
            self.assertEqual(0, run(out, [table], root).returncode)
            with open(os.path.join(out, "Sample.gen.h")) as f:
                self.assertIn("void Sample_Set_Custom(const CoreString* key, const CoreString& value, "
                              "ManagedException& pending);", f.read())
            with open(os.path.join(out, "Sample.gen.cpp")) as f:
                cpp = f.read()
            self.assertIn("const CoreString* key = key_arg != nullptr ? &key_text : nullptr;", cpp)
            self.assertIn("return BindingReturnNullableString(std::optional<CoreString>{});", cpp)
            self.assertIn("return ManagedArray{};", cpp)
            with open(os.path.join(out, "Sample.gen.cs")) as f:
                cs = f.read()
            self.assertIn("public static extern void Set(string key, string value);", cs)
            self.assertIn("public static extern string Data(out double time);", cs)
            with open(os.path.join(out, "Sample.gen.h")) as f:
                self.assertIn("std::optional<CoreString> Sample_Data_Custom(double& time, ManagedException& pending);",
                              f.read())

    def test_setters_join_their_getter_in_one_property(self):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as out:
            table = self.write_table(root, self.HEADER + "get_rate | - | - | int | stub\n"
                                                         "set_rate | - | int value | void | stub\n"
                                                         "set_level | - | int value | void | stub\n")
            self.assertEqual(0, run(out, [table], root).returncode)
            with open(os.path.join(out, "Sample.gen.cs")) as f:
                cs = f.read()
            self.assertIn("public static extern int rate\n        {\n            [MethodImpl(MethodImplOptions.InternalCall)] get;\n"
                          "            [MethodImpl(MethodImplOptions.InternalCall)] set;\n        }", cs)
            self.assertEqual(1, cs.count(" rate\n"))
            self.assertIn("public static extern int level\n        {\n            [MethodImpl(MethodImplOptions.InternalCall)] set;", cs)

    def test_a_family_whose_subsystem_is_missing_emits_no_rows(self):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as out:
            table = self.write_table(root, self.HEADER.replace("registry core\n", "registry core\nneeds No/Such.h\n") +
                                     "Get | - | - | int | const 4\n")
            self.assertEqual(0, run(out, [table], root).returncode)
            with open(os.path.join(out, "Sample.gen.cs")) as f:
                self.assertEqual([], csharp_names(f.read()))
            with open(os.path.join(out, "BindingManifest.txt")) as f:
                text = f.read()
            self.assertEqual([], manifest_names(text))
            self.assertIn("(not emitted: needs No/Such.h)", text)

    def test_malformed_tables_are_refused_with_their_line(self):
        cases = [
            ("Get | - | - | int | const 4\nGet | - | - | int | const 5\n", "Sample.bindings:6: 'TolvoEngine.Sample::Get' is declared twice"),
            ("Move | - | struct:Vector3=Vector3f v | void | stub\n", "Sample.bindings:5: struct values cross by pointer"),
            ("Get | - | - | int\n", "Sample.bindings:5: a row has 5 or 6 columns"),
            ("Get | - | widget w | int | stub\n", "Sample.bindings:5: unknown kind 'widget'"),
            ("Get | - | int a, int a | int | stub\n", "Sample.bindings:5: argument names must be distinct"),
            ("Get | handle:Counter:Missing | - | int | stub\n", "Sample.bindings:5: 'this' is"),
            ("Get | - | - | int | compute\n", "Sample.bindings:5: the body is field, call, const, stub or custom"),
            ("Get | - | - | array:byte=uint8_t | const 0\n", "Sample.bindings:5: an array result is made by a custom body"),
            ("Get | - | - | int? | stub\n", "Sample.bindings:5: only object, handle and string kinds may be optional"),
        ]
        for row, message in cases:
            with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as out:
                table = self.write_table(root, self.HEADER + row)
                result = run(out, [table], root)
                self.assertEqual(1, result.returncode, row)
                self.assertIn(message, result.stderr, row)
                self.assertEqual([], os.listdir(out), row)


if __name__ == "__main__":
    unittest.main()
