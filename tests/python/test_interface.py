"""The module's interface as documented: the stub, the help texts and the
keywords agree."""

import ast
import os
import pydoc

import pytest

import velmora
from velmora import _options

STUB = os.path.join(os.path.dirname(velmora.__file__), "__init__.pyi")


def stub_tree():
    with open(STUB, encoding="utf-8") as stub:
        return ast.parse(stub.read())


def test_the_stub_lists_every_keyword_and_public_name():
    tree = stub_tree()
    options = next(node for node in tree.body
                   if isinstance(node, ast.ClassDef) and node.name == "Options")
    keywords = [node.target.id for node in options.body if isinstance(node, ast.AnnAssign)]
    assert keywords == list(_options.KEYWORDS)
    defined = {node.name for node in tree.body
               if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
    assert set(velmora.__all__) <= defined


@pytest.mark.parametrize("documented", [velmora.render, velmora.render_many, velmora.Renderer,
                                        velmora.Diagram])
def test_help_names_every_keyword(documented):
    text = pydoc.render_doc(documented, renderer=pydoc.plaintext)
    assert [name for name in _options.KEYWORDS if name not in text] == []
